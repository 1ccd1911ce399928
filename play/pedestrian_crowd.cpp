/*
 * Moves a crowd along the pavements beside the roads, one Walk per person, in fixed steps. The
 * first step with a usable network places everyone at random. Each later step gathers the active
 * buses, moves far-off people nearer, advances or pauses each walk, and writes a transform only if
 * the walk has changed. Walks hold just a road, a side and a distance along it; world positions
 * are derived from the cached pavement lines.
 */
#include "play/pedestrian_crowd.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/math/quaternion.h"
#include "platform/physics/box_collider.h"
#include "play/pedestrian.h"
#include "play/world_pose.h"

namespace sb {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kStandFor = 6;       // metres: closer than this to the bus a person stands
constexpr float kReappearFrom = 60;  // metres from the bus
constexpr int kPlaceAttempts = 100;
constexpr int kFarCheckEvery = 50;  // steps
constexpr float kPavementLift = 0.12f;

float FlatDistance(Vector3 a, Vector3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// The generator is seeded once, so Seed has to be set before this runs; changing it later has no
// effect.
void PedestrianCrowd::Awake() {
  random_.Seed(Seed);
}

void PedestrianCrowd::FixedUpdate() {
  Step(static_cast<float>(GetWorld().GetTime().FixedDeltaTime()));
}

void PedestrianCrowd::PavementOf(int road, float side, Vector3& from, Vector3& to, float& start,
                                 float& end) const {
  const RoadNetwork::Road& r = Network->Roads()[road];
  const Vector3 a = Network->Nodes()[r.From].Position;
  const Vector3 b = Network->Nodes()[r.To].Position;
  const Vector3 u = (b - a).Normalized();
  // A quarter turn to the right of the road's direction on the ground: heading +z gives +x.
  const Vector3 right{u.z, 0, -u.x};
  // The middle of the pavement, beyond the lanes: one 3 m lane and a 2.5 m pavement give 3 + 1.25
  // = 4.25 m from the road's line.
  const float offset = Network->LaneWidth() * static_cast<float>(r.Lanes) + PavementWidth / 2;
  from = a + right * (side * offset);
  to = b + right * (side * offset);
  // Pavements stop where a junction's square begins, as the streets are laid.
  start = Network->SquareHalf(r.From) + PavementWidth / 2;
  // Both limits are metres from the first node. A 100 m road with half-squares of 6 m and a 2.5 m
  // pavement is walked from 7.25 to 92.75. On a very short road the end can fall before the start;
  // Place skips such roads.
  end = FlatDistance(a, b) - Network->SquareHalf(r.To) - PavementWidth / 2;
}

const PedestrianCrowd::Pavement& PedestrianCrowd::PavementFor(int road, float side) const {
  // Rebuilds the whole table when the network object or the width changes. A rebuild replaces the
  // entries, so a reference returned earlier must not be kept across one.
  if (pavedFor_ != Network.get() || pavedWidth_ != PavementWidth) {
    const std::size_t roads = Network->Roads().size();
    pavements_.assign(2 * roads, {});
    for (std::size_t r = 0; r < roads; ++r) {
      for (int s = 0; s < 2; ++s) {
        Pavement& p = pavements_[2 * r + static_cast<std::size_t>(s)];
        PavementOf(static_cast<int>(r), s ? 1.0f : -1.0f, p.From, p.To, p.Start, p.End);
        p.Unit = (p.To - p.From).Normalized();
      }
    }
    pavedFor_ = Network.get();
    pavedWidth_ = PavementWidth;
  }
  // Must match the fill order above: for road 3, left is entry 6 and right is entry 7.
  return pavements_[2 * static_cast<std::size_t>(road) + (side > 0 ? 1 : 0)];
}

Vector3 PedestrianCrowd::PositionOf(const Walk& w) const {
  return PositionOn(PavementFor(w.Road, w.Side), w);
}

Vector3 PedestrianCrowd::PositionOn(const Pavement& p, const Walk& w) {
  return p.From + p.Unit * w.Along + Vector3{0, kPavementLift, 0};
}

void PedestrianCrowd::GatherBuses() {
  buses_.clear();
  for (const BoxCollider* bus : Obstacles) {
    if (bus && bus->IsActiveAndEnabled()) buses_.push_back(bus->GetTransform().Position());
  }
}

float PedestrianCrowd::ToBus(Vector3 at) const {
  float toBus = kInfinity;
  for (const Vector3 bus : buses_) toBus = std::min(toBus, FlatDistance(at, bus));
  return toBus;
}

// Draws random walks until one suits, and stores it only then. After 100 misses it returns false
// and the person keeps the walk they had.
bool PedestrianCrowd::Place(std::size_t i, float nearest, float farthest) {
  const auto& roads = Network->Roads();
  for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
    Walk w;
    w.Road = random_.Range(0, static_cast<int>(roads.size()));
    // One-way roads (roundabout rings) have no pavement of their own.
    if (roads[w.Road].OneWay) continue;
    w.Side = random_.Value() < 0.5f ? -1.0f : 1.0f;
    const Pavement& pavement = PavementFor(w.Road, w.Side);
    const float start = pavement.Start, end = pavement.End;
    if (end - start < 4) continue;
    w.Along = random_.Range(start, end);
    w.Direction = random_.Value() < 0.5f ? -1.0f : 1.0f;
    w.Pace = random_.Range(1.0f, 1.6f);
    const Vector3 at = PositionOf(w);
    const float toBus = ToBus(at);
    // With no active bus the distance is infinite and the limits are dropped, so any long enough
    // pavement will do.
    if (toBus < kInfinity && (toBus < nearest || toBus > farthest)) continue;
    walks_[i] = w;
    return true;
  }
  return false;
}

void PedestrianCrowd::Step(float dt) {
  if (!Network || Network->Roads().empty()) return;
  ++steps_;
  // Where the buses are is looked up once a step, not once a person.
  GatherBuses();
  if (!placed_) {
    // These arrays are sized once and indexed alongside People, so the list must not grow after
    // the first step.
    walks_.assign(People.size(), {});
    facings_.assign(People.size(), {});
    shown_.assign(People.size(), {});
    // With the default KeepWithin of 160 m, people start 15 to 128 m from the nearest bus, which
    // leaves 32 m before they count as far behind.
    for (std::size_t i = 0; i < People.size(); ++i) Place(i, 15, KeepWithin * 0.8f);
    placed_ = true;
  }
  for (std::size_t i = 0; i < People.size(); ++i) {
    Walk& w = walks_[i];
    if (w.Road < 0 || !People[i]) continue;
    const float toBus = ToBus(PositionOf(w));
    // Adding the index spreads the checks over the steps: person 0 is due at step 50, person 1 at
    // step 49.
    if (toBus < kInfinity && toBus > KeepWithin && (steps_ + i) % kFarCheckEvery == 0) {
      Place(i, kReappearFrom, KeepWithin * 0.8f);
    }
    // Looked up after the possible move, because w refers to the stored walk and may now name
    // another road.
    const Pavement& pavement = PavementFor(w.Road, w.Side);
    const float start = pavement.Start, end = pavement.End;
    float speed = 0;
    if (w.Pause > 0) {
      w.Pause -= dt;
    } else if (toBus > kStandFor) {
      speed = w.Pace;
      w.Along += w.Direction * speed * dt;
      if (w.Along < start || w.Along > end) {
        // The end of the pavement: look about, then walk back.
        w.Along = std::clamp(w.Along, start, end);
        // The clamp has to come first: someone left beyond the end could still be outside after a
        // shorter next step and be turned round again.
        w.Direction = -w.Direction;
        w.Pause = random_.Range(1.0f, 4.0f);
      }
    }
    // Written before the early exit below, so that someone standing still gets a speed of 0.
    People[i]->Speed = speed;
    // Someone standing (a pause, the bus beside them) is left where they are.
    Shown& shown = shown_[i];
    // Exact float comparison works here because the shown values are plain copies of the walk's. A
    // turn at the pavement's end changes Direction, so the person is turned at once and then
    // stands.
    if (shown.Known && shown.Along == w.Along && shown.Direction == w.Direction &&
        shown.Road == w.Road && shown.Side == w.Side) {
      continue;
    }
    shown = {true, w.Road, w.Side, w.Along, w.Direction};
    const Vector3 u = pavement.Unit * w.Direction;
    SetWorldPose(People[i]->GetTransform(), PositionOn(pavement, w), facings_[i].Toward(u));
  }
}

}  // namespace sb
