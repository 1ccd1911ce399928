#include "play/traffic_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/math/quaternion.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "play/traffic_car.h"
#include "play/traffic_signal_controller.h"
#include "play/traffic_signal_cycle.h"
#include "play/world_pose.h"

namespace sb {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Following: the intelligent-driver model's acceleration, comfortable braking, time headway and
// bumper gap in a queue.
constexpr float kAcceleration = 2.4f;
constexpr float kComfortBraking = 2.5f;
constexpr float kHeadway = 1.2f;
constexpr float kQueueGap = 2.0f;
// Never closer than this to anything ahead, whatever the model says.
constexpr float kMinGap = 0.4f;
constexpr float kTurnSpeed = 6.5f;  // m/s through a corner
// A car asks for its way through a junction this far (plus its braking distance) ahead.
constexpr float kAskAhead = 8;
// Cars this near a junction are the ones a car entering it gives way to.
constexpr float kYieldRange = 30;
constexpr float kLookahead = 80;
constexpr float kBusMargin = 0.5f;
constexpr float kBusProbeStep = 1.0f;
// Footprint reach: 1 / cos 30° (see Reach), and what the sums of floats may be off by.
constexpr float kReachSquareness = 1.155f;
constexpr float kReachSlack = 0.05f;
constexpr float kStopped = 0.1f;
// A new place keeps this far from the buses, so no car appears under the player's eyes.
constexpr float kSpawnClearOfBus = 30;
// Cars brought back near the bus reappear within this share of KeepWithin, so they stay a while.
constexpr float kReappearShare = 0.8f;
constexpr int kSpawnAttempts = 200;
// A car has a body within this of a bus, and keeps it until this plus the hysteresis away: well
// beyond what a bus can reach in a step and beyond the autopilot's look ahead (its rays reach
// some 36 m from the bus at its 9 m/s cruise, the middle of a traffic bus there 42 m). Each body
// costs the physics about as much as the traffic's own step spends on a car, so the bubble is
// kept that small.
constexpr float kSolidWithin = 50;
constexpr float kSolidHysteresis = 20;
constexpr int kBubbleCheckEvery = 50;  // steps between one car's checks that it is near the bus
// The ground under the lanes is sampled this far apart; a surface more than kStepUp above a
// lane's own line (a fence or a railing it passes) is not taken for the road.
constexpr float kGroundSpacing = 4;
constexpr float kStepUp = 0.5f;
constexpr int kRetryEvery = 100;
constexpr float kLongVehicle = 6;    // metres
constexpr float kLongerThanCar = 5;  // a van
constexpr float kStopLineBack = 1;   // metres short of the lane's end a waiting car stands
constexpr float kSweepRange = 30;    // metres round a junction a long vehicle looks out
constexpr float kSweepMargin = 0.3f;
constexpr float kPatience = 5;
constexpr float kDrivingOff = 3;  // m/s

// Bit for bit: -0 and +0 are told apart, as the sums they go into may tell them apart.
bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool SameBits(Vector3 a, Vector3 b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

float FlatDistance(Vector3 a, Vector3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// A point along a polyline whose pieces are `lengths` long on the plan, with the direction of
// the piece it lies on.
Vector3 AlongPolyline(const std::vector<Vector3>& points, const std::vector<float>& lengths,
                      float s, Vector3* direction) {
  for (std::size_t k = 1; k < points.size(); ++k) {
    const Vector3 d = points[k] - points[k - 1];
    const float len = lengths[k - 1];
    if (s <= len || k + 1 == points.size()) {
      if (direction && len > 1e-6f) *direction = d / len;
      return points[k - 1] + d * (len > 1e-6f ? std::clamp(s / len, 0.0f, 1.0f) : 0.0f);
    }
    s -= len;
  }
  return points.empty() ? Vector3{} : points.back();
}

// The seed of car `index`'s stream: the run's seed and the index mixed (splitmix64's finaliser),
// so neighbouring seeds and neighbouring cars draw unrelated streams.
std::uint64_t StreamSeed(std::uint64_t seed, std::size_t index) {
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (static_cast<std::uint64_t>(index) + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void TrafficSystem::Awake() {
  physics_ = GetWorld().Services().Get<Physics>();
  Prepare();
}

void TrafficSystem::OnEnable() {
  if (!placed_) return;
  // Back on after a while off: a bus may now stand where a car stood.
  GatherBuses();
  Sort();
  for (std::size_t i = 0; i < cars_.size(); ++i) {
    const Vector3 at = PositionOf(*cars_[i].View);
    if (OnBus(at, cars_[i].View->Length)) Respawn(static_cast<int>(i), kSpawnClearOfBus, Reach());
  }
}

void TrafficSystem::FixedUpdate() {
  Step(static_cast<float>(GetWorld().GetTime().FixedDeltaTime()));
}

void TrafficSystem::Prepare() {
  if (!Network || preparedFor_ == Network) return;
  preparedFor_ = Network;
  const RoadNetwork& net = *Network;
  conflicts_ = std::make_unique<TrafficTurnConflicts>(net);
  onLane_.assign(net.Lanes().size(), {});
  onTurn_.assign(net.Turns().size(), {});
  // What the cars kept of the old network's lanes and turns is forgotten.
  for (Car& c : cars_) {
    c.Listed = c.LevelSegment = -1;
    c.ProbedAt = 0;
  }
  laneHead_.assign(net.Lanes().size(), -1);
  turningFrom_.assign(net.Lanes().size(), 0);
  headLanes_.clear();
  inBox_.assign(net.Nodes().size(), {});
  approaching_.assign(net.Nodes().size(), {});
  laneGround_.assign(net.Lanes().size(), {});
  turnGround_.assign(net.Turns().size(), {});
  turnPieces_.assign(net.Turns().size(), {});
  deadEnd_.assign(net.Lanes().size(), false);
  spur_.assign(net.Roads().size(), false);
  for (std::size_t l = 0; l < net.Lanes().size(); ++l) {
    deadEnd_[l] = LeadsIntoDeadEnd(static_cast<int>(l));
    if (deadEnd_[l]) spur_[static_cast<std::size_t>(net.Lanes()[l].Road)] = true;
  }
  usedNodes_.clear();
}

void TrafficSystem::PlaceCars() {
  Prepare();
  if (!Network) return;
  cars_.clear();
  draws_.clear();
  for (auto& box : inBox_) box.clear();
  for (auto& list : onLane_) list.clear();
  for (auto& list : onTurn_) list.clear();
  std::fill(turningFrom_.begin(), turningFrom_.end(), 0);
  parentsSeen_ = ~std::uint64_t{0};  // other cars, maybe under another parent
  for (TrafficCar* view : Cars) {
    Car car;
    car.View = view;
    car.Pose = &view->GetTransform();
    car.Body = view->Object().GetComponent<Rigidbody>();
    car.Box = view->Object().GetComponent<BoxCollider>();
    draws_.emplace_back(StreamSeed(Seed, cars_.size()));
    car.SpeedFactor = draws_.back().Range(0.8f, 1.0f);
    cars_.push_back(car);
    view->Lane = -1;
  }
  GatherBuses();
  Sort();
  for (std::size_t i = 0; i < cars_.size(); ++i) {
    Respawn(static_cast<int>(i), kSpawnClearOfBus, Reach());
  }
  placed_ = true;
}

TrafficLight::Colour TrafficSystem::LightFor(int node, int road) const {
  return Signals && Signals->IsActiveAndEnabled() ? Signals->LightFor(node, road)
                                                  : TrafficLight::Colour::Green;
}

float TrafficSystem::Reach() const {
  return KeepWithin > 0 ? KeepWithin * kReappearShare : kInfinity;
}

float TrafficSystem::SegmentLength(const TrafficCar& car) const {
  return car.OnTurn ? Network->Turns()[car.Turn].Length : Network->Lanes()[car.Lane].Length;
}

Vector3 TrafficSystem::PositionOf(const TrafficCar& car) const {
  if (!Network || car.Lane < 0) return car.GetTransform().Position();
  if (car.OnTurn) return TurnPoint(car.Turn, car.Along, nullptr);
  const RoadNetwork::Lane& lane = Network->Lanes()[car.Lane];
  return lane.Start + lane.Direction * car.Along;
}

std::string TrafficSystem::Describe() const {
  static constexpr const char* kLightNames[] = {"red", "amber", "green"};
  if (!Network) return "no road network\n";
  const RoadNetwork& net = *Network;
  auto node = [&](int n) { return n >= 0 ? net.Nodes()[static_cast<std::size_t>(n)].Id : "-"; };
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(2);
  for (std::size_t i = 0; i < cars_.size(); ++i) {
    const Car& c = cars_[i];
    const TrafficCar& car = *c.View;
    out << "car " << i << " (" << car.Length << " m): ";
    if (car.Lane < 0) {
      out << "off the road\n";
      continue;
    }
    const RoadNetwork::Lane& lane = net.Lanes()[static_cast<std::size_t>(
        car.OnTurn ? net.Turns()[car.Turn].FromLane : car.Lane)];
    out << (car.OnTurn ? "turning at " : "on the lane ") << node(lane.From) << "->" << node(lane.To)
        << ", " << car.Along << " of " << SegmentLength(car) << " m";
    if (car.Turn >= 0) {
      out << ", then to " << node(net.Lanes()[net.Turns()[car.Turn].ToLane].To);
    }
    out << ", " << car.Speed << " m/s, stood " << car.StoppedFor << " s"
        << (c.Granted ? ", granted" : "") << (car.BlockedByBus ? ", blocked by the bus" : "")
        << ", holds " << node(c.BoxNode) << ", light "
        << kLightNames[static_cast<int>(LightFor(lane.To, lane.Road))] << "\n";
  }
  for (std::size_t n = 0; n < inBox_.size(); ++n) {
    if (inBox_[n].empty()) continue;
    out << "held " << node(static_cast<int>(n)) << ":";
    for (int j : inBox_[n]) out << " car " << j;
    out << "\n";
  }
  return out.str();
}

bool TrafficSystem::IsStraight(int turn) const {
  const RoadNetwork::Turn& t = Network->Turns()[turn];
  return Vector3::Dot(Network->Lanes()[t.FromLane].Direction,
                      Network->Lanes()[t.ToLane].Direction) > 0.9f;
}

int TrafficSystem::PickTurn(int i, int lane) {
  const auto turns = Network->TurnsFrom(lane);
  if (turns.empty()) return -1;
  const auto n = turns.size();
  const auto k = static_cast<std::size_t>(draws_[i].Range(0, static_cast<int>(n)));
  // Through traffic keeps out of dead ends: a car there would only block whoever parks. A bus
  // keeps out of the chains of bends as well (see IntoBends). The next way on is taken instead,
  // and a way the car should keep out of only when there is no other.
  const bool longVehicle = cars_[i].View->Length > kLongVehicle;
  for (bool bendsToo : {longVehicle, false}) {
    for (std::size_t j = 0; j < n; ++j) {
      const int t = turns[(k + j) % n];
      const int to = Network->Turns()[static_cast<std::size_t>(t)].ToLane;
      if (!deadEnd_[static_cast<std::size_t>(to)] && !(bendsToo && IntoBends(to))) return t;
    }
  }
  return turns[k];
}

// A chain of bends is a street corner drawn as short chords. A bus longer than a chord takes
// each bend as a junction of its own, its body across the joint, and an oncoming car waiting for
// the bus to clear one bend stood where the bus had to pass it at the next: the two waited for
// each other for good.
bool TrafficSystem::IntoBends(int lane) const {
  const RoadNetwork::Lane& l = Network->Lanes()[static_cast<std::size_t>(lane)];
  auto bend = [&](int node) {
    return Network->Nodes()[static_cast<std::size_t>(node)].Kind == RoadNetwork::NodeKind::Bend;
  };
  return bend(l.To) || bend(l.From);
}

bool TrafficSystem::LeadsIntoDeadEnd(int lane) const {
  const RoadNetwork& net = *Network;
  for (int guard = 0; guard < 8; ++guard) {
    const RoadNetwork::Lane& l = net.Lanes()[static_cast<std::size_t>(lane)];
    if (net.Nodes()[static_cast<std::size_t>(l.To)].Kind == RoadNetwork::NodeKind::End) return true;
    // On only when the way goes on one way (a U-turn is no way on).
    int onward = -1;
    for (int t : net.TurnsFrom(lane)) {
      const int to = net.Turns()[static_cast<std::size_t>(t)].ToLane;
      if (net.Lanes()[static_cast<std::size_t>(to)].Road == l.Road) continue;
      if (onward >= 0) return false;
      onward = to;
    }
    if (onward < 0) return false;
    lane = onward;
  }
  return false;
}

// --- one step --------------------------------------------------------------------------------

void TrafficSystem::Step(float dt) {
  if (!Network || Network->Empty()) return;
  if (!placed_) PlaceCars();
  ++steps_;
  GatherBuses();
  Sort();
  for (std::size_t i = 0; i < cars_.size(); ++i) Plan(static_cast<int>(i), dt);
  // The cars' parent (the Traffic object) is looked at once for all of them; nothing moves it
  // while they move.
  FindSharedParent();
  localPoses_ = sharedParent_ && AtWorldOrigin(parent_);
  for (std::size_t i = 0; i < cars_.size(); ++i) Move(static_cast<int>(i), dt);
  localPoses_ = false;
}

void TrafficSystem::FindSharedParent() {
  const std::uint64_t version = GetWorld().HierarchyVersion();
  if (version == parentsSeen_ || cars_.empty()) return;
  parentsSeen_ = version;
  parent_ = cars_.front().Pose->Parent();
  sharedParent_ = std::all_of(cars_.begin(), cars_.end(),
                              [&](const Car& c) { return c.Pose->Parent() == parent_; });
}

void TrafficSystem::GatherBuses() {
  lastBuses_.swap(buses_);
  buses_.clear();
  for (const BoxCollider* box : Obstacles) {
    if (!box || !box->IsActiveAndEnabled()) continue;
    const Transform& t = box->GetTransform();
    const Vector3 right = t.Right();
    const Vector3 forward = t.Forward();
    buses_.push_back({t.TransformPoint(box->Center), Vector3{right.x, 0, right.z}.Normalized(),
                      Vector3{forward.x, 0, forward.z}.Normalized(), box->Size.x / 2,
                      box->Size.z / 2});
  }
  if (!std::equal(buses_.begin(), buses_.end(), lastBuses_.begin(), lastBuses_.end(),
                  [](const Footprint& a, const Footprint& b) {
                    return SameBits(a.Centre, b.Centre) && SameBits(a.Right, b.Right) &&
                           SameBits(a.Forward, b.Forward) && SameBits(a.HalfWidth, b.HalfWidth) &&
                           SameBits(a.HalfLength, b.HalfLength);
                  })) {
    ++busesMoved_;
  }
}

// Who is where: the cars of each lane and turn, and the cars nearing each junction.
void TrafficSystem::Sort() {
  for (int n : usedNodes_) approaching_[n].clear();
  usedNodes_.clear();
  for (std::size_t k = 0; k < cars_.size(); ++k) {
    const int i = static_cast<int>(k);
    Car& c = cars_[k];
    const TrafficCar& car = *c.View;
    const int key = ListKey(car);
    if (key != c.Listed || c.Unsorted) Relist(i, key);
    // Only the first car waiting in each lane can go next; those behind it do not count.
    if (key < 0 || car.OnTurn || c.Granted || car.Turn < 0) continue;
    int& head = laneHead_[static_cast<std::size_t>(car.Lane)];
    if (head < 0) {
      headLanes_.push_back(car.Lane);
      head = i;
    } else if (car.Along > cars_[head].View->Along) {
      head = i;
    }
  }
  // A car asking for its way looks for any approach that holds it up, so their order does not
  // matter.
  for (int l : headLanes_) {
    int& head = laneHead_[static_cast<std::size_t>(l)];
    const RoadNetwork::Lane& lane = Network->Lanes()[l];
    const TrafficCar& car = *cars_[head].View;
    const float frontToEnd = lane.Length - car.Along - car.Length / 2;
    if (frontToEnd < kYieldRange) {
      if (approaching_[lane.To].empty()) usedNodes_.push_back(lane.To);
      approaching_[lane.To].push_back({head, frontToEnd});
    }
    head = -1;
  }
  headLanes_.clear();
}

int TrafficSystem::ListKey(const TrafficCar& car) const {
  if (car.Lane < 0) return -1;
  return car.OnTurn ? static_cast<int>(onLane_.size()) + car.Turn : car.Lane;
}

void TrafficSystem::CountTurning(int key, int change) {
  const auto lanes = static_cast<int>(onLane_.size());
  if (key < lanes) return;
  const int from = Network->Turns()[static_cast<std::size_t>(key - lanes)].FromLane;
  turningFrom_[static_cast<std::size_t>(from)] += change;
}

std::vector<int>& TrafficSystem::ListOf(int key) {
  const auto lanes = static_cast<int>(onLane_.size());
  return key < lanes ? onLane_[static_cast<std::size_t>(key)]
                     : onTurn_[static_cast<std::size_t>(key - lanes)];
}

// The lists are kept in the order of the cars, as they would be if made afresh each step, and a
// car's entry is moved only when it has moved on to another lane or turn. Where it may be listed:
// under the lane or turn it was on at the last sort, and under the lane a new place put it on
// (which lists it last, see Respawn).
void TrafficSystem::Relist(int i, int key) {
  Car& c = cars_[static_cast<std::size_t>(i)];
  if (c.Listed >= 0) {
    std::erase(ListOf(c.Listed), i);
    CountTurning(c.Listed, -1);
  }
  if (key >= 0) {
    std::vector<int>& list = ListOf(key);
    std::erase(list, i);
    list.insert(std::lower_bound(list.begin(), list.end(), i), i);
    CountTurning(key, 1);
  }
  c.Listed = key;
  c.Unsorted = false;
}

void TrafficSystem::Plan(int i, float dt) {
  Car& c = cars_[i];
  TrafficCar& car = *c.View;
  if (car.Lane < 0) {
    c.NewSpeed = 0;
    return;
  }
  const float v = car.Speed;
  const RoadNetwork::Lane& lane = Network->Lanes()[car.Lane];
  float desired = lane.Speed * c.SpeedFactor;
  float obstacleSpeed = 0;
  float gap = LeaderGap(i, obstacleSpeed);
  const float lookahead = v * v / (2 * kComfortBraking) + 12;
  const float busGap = v != 0 ? ProbeGap(i, lookahead, buses_) : StandingBusGap(i, lookahead);

  if (car.OnTurn) {
    if (!IsStraight(car.Turn)) desired = std::min(desired, kTurnSpeed);
  } else if (car.Turn >= 0) {
    const float frontToEnd = lane.Length - car.Along - car.Length / 2;
    // A car kept short of its line by the bus has no way through yet: one it held would keep
    // the junction from the others while it stands, among them the car the bus waits for.
    const bool busBeforeLine = frontToEnd > 0 && busGap < frontToEnd;
    if (c.Granted && busBeforeLine) {
      Release(i);
      c.Granted = false;
    }
    if (!c.Granted && !busBeforeLine && frontToEnd < v * v / (2 * kComfortBraking) + kAskAhead) {
      TryEnter(i, frontToEnd);
    }
    if (!c.Granted && frontToEnd - kStopLineBack < gap) {
      gap = frontToEnd - kStopLineBack;
      obstacleSpeed = 0;
    }
    // Slow down for the corner before reaching it.
    if (!IsStraight(car.Turn)) {
      desired = std::min(desired, std::sqrt(kTurnSpeed * kTurnSpeed +
                                            2 * kComfortBraking * std::max(0.0f, frontToEnd)));
    }
  }
  car.BlockedByBus = busGap < gap && busGap < lookahead;
  if (busGap < gap) {
    gap = busGap;
    obstacleSpeed = 0;
  }

  // A long vehicle swinging through the junction ahead is kept clear of, whatever its path.
  const int node = car.OnTurn ? Network->Turns()[car.Turn].Node : lane.To;
  if (!inBox_[node].empty()) {
    std::vector<Footprint>& sweeping = scratch_;
    sweeping.clear();
    for (int j : inBox_[node]) {
      const TrafficCar& other = *cars_[j].View;
      if (j != i && other.Length > kLongVehicle && cars_[j].BoxTurn != car.Turn &&
          !(other.Lane == car.Lane && !other.OnTurn)) {
        sweeping.push_back(FootprintOf(j, kSweepMargin));
      }
    }
    const float sweepGap = sweeping.empty() ? kInfinity : ProbeGap(i, lookahead, sweeping);
    if (sweepGap < gap) {
      gap = sweepGap;
      obstacleSpeed = 0;
    }
  }

  // The intelligent-driver model, then a hard limit that keeps a gap whatever happens.
  float accel = kAcceleration * (1 - std::pow(v / std::max(desired, 0.1f), 4.0f));
  if (gap < kInfinity) {
    const float wanted =
        kQueueGap +
        std::max(0.0f, v * kHeadway + v * (v - obstacleSpeed) /
                                          (2 * std::sqrt(kAcceleration * kComfortBraking)));
    const float s = std::max(gap, 0.01f);
    accel -= kAcceleration * (wanted / s) * (wanted / s);
  }
  float next = std::max(0.0f, v + accel * dt);
  if (next * dt > gap - kMinGap) next = std::max(0.0f, (gap - kMinGap) / dt);
  c.NewSpeed = next;
}

void TrafficSystem::Move(int i, float dt) {
  Car& c = cars_[i];
  TrafficCar& car = *c.View;
  if (car.Lane < 0) {
    // Off the road since no place was free: try again now and then.
    if ((steps_ + static_cast<std::uint64_t>(i)) % kRetryEvery == 0) {
      Respawn(i, kSpawnClearOfBus, Reach());
    }
    return;
  }
  car.Speed = c.NewSpeed;
  car.StoppedFor = car.Speed < kStopped ? car.StoppedFor + dt : 0;
  if (car.Speed >= kStopped) {
    c.HeldFor = 0;
  } else if (!car.OnTurn) {
    const RoadNetwork::Lane& lane = Network->Lanes()[car.Lane];
    if (LightFor(lane.To, lane.Road) != TrafficLight::Colour::Red) c.HeldFor += dt;
  }
  car.Along += car.Speed * dt;
  for (int guard = 0; guard < 4 && car.Along > SegmentLength(car); ++guard) {
    if (!car.OnTurn) {
      if (car.Turn < 0) {
        // A lane nothing leaves (a one-way road into a dead end): the car goes elsewhere.
        Respawn(i, ReappearFrom, Reach());
        return;
      }
      if (!c.Granted) {
        car.Along = SegmentLength(car);
        car.Speed = 0;
        break;
      }
      car.Along -= SegmentLength(car);
      car.OnTurn = true;
    } else {
      car.Along -= SegmentLength(car);
      car.OnTurn = false;
      car.Lane = Network->Turns()[car.Turn].ToLane;
      car.Turn = PickTurn(i, car.Lane);
      c.Granted = false;
    }
  }
  // Left far behind by the bus: it comes back somewhere ahead of the player's sight.
  if (KeepWithin > 0 && !buses_.empty() &&
      (steps_ + static_cast<std::uint64_t>(i)) % kBubbleCheckEvery == 0 &&
      ToBus(c.Position) > KeepWithin) {
    Respawn(i, ReappearFrom, Reach());
    return;
  }
  // Out of the junction once its tail is.
  if (c.BoxNode >= 0 && !car.OnTurn && car.Lane == Network->Turns()[c.BoxTurn].ToLane &&
      car.Along >= car.Length / 2 + kMinGap) {
    Release(i);
  }
  Pose(i);
}

void TrafficSystem::Pose(int i) {
  Car& c = cars_[i];
  const TrafficCar& car = *c.View;
  Vector3 direction{0, 0, 1};
  Vector3 at;
  if (car.OnTurn) {
    at = TurnPoint(car.Turn, car.Along, &direction);
  } else {
    const RoadNetwork::Lane& lane = Network->Lanes()[car.Lane];
    at = lane.Start + lane.Direction * car.Along;
    direction = lane.Direction;
  }
  at.y = GroundAt(c, at);
  BeSolid(i, ToBus(at) < (c.Solid ? kSolidWithin + kSolidHysteresis : kSolidWithin));
  // A car standing at a light is where it was: its transform (and body) are left alone.
  if (c.Posed && at == c.Position && direction == c.Heading) return;
  // The heading posed last, bit for bit: the rotation the transform holds is the one it would get.
  const bool sameHeading = c.Posed && SameBits(direction, c.Heading);
  c.Position = at;
  c.Heading = direction;
  c.Posed = true;
  Transform& pose = *c.Pose;
  if (!localPoses_) {
    SetWorldPose(pose, at, c.Turned.Toward(direction));
    c.LocalPosed = false;
    return;
  }
  // Along a straight lane only the position changes; setting the rotation again would only
  // normalise the same quaternion once more.
  if (sameHeading && c.LocalPosed) {
    pose.SetLocalPosition(at);
  } else {
    pose.SetLocalPose(at, c.Turned.Toward(direction));
  }
  c.LocalPosed = true;
}

// Only cars near a bus carry a physics body: the ones the player can meet are solid, and the
// physics does not move dozens of bodies round the town that nothing can touch.
void TrafficSystem::BeSolid(int i, bool solid) {
  Car& c = cars_[i];
  if (c.Solid == solid) return;
  c.Solid = solid;
  if (c.Body) c.Body->SetEnabled(solid);
  if (c.Box) c.Box->SetEnabled(solid);
}

float TrafficSystem::ToBus(Vector3 p) const {
  if (buses_.empty()) return 0;  // no bus to keep round: every car stays solid
  float nearest = kInfinity;
  for (const Footprint& bus : buses_) nearest = std::min(nearest, FlatDistance(p, bus.Centre));
  return nearest;
}

float TrafficSystem::GroundAt(Car& c, Vector3 at) {
  if (!GroundRays || !physics_) return at.y;
  const int segment = ListKey(*c.View);
  return segment == c.LevelSegment ? c.LevelHeight : GroundAlong(c, segment);
}

float TrafficSystem::GroundAlong(Car& c, int segment) {
  const TrafficCar& car = *c.View;
  const float length = SegmentLength(car);
  std::vector<float>& heights = car.OnTurn ? turnGround_[car.Turn] : laneGround_[car.Lane];
  if (heights.empty()) {
    // The streets do not move: the ground along them is looked at once, not every step.
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / kGroundSpacing)));
    std::vector<Vector3> points;
    for (int k = 0; k <= pieces; ++k) {
      const float s = length * static_cast<float>(k) / static_cast<float>(pieces);
      if (car.OnTurn) {
        points.push_back(TurnPoint(car.Turn, s, nullptr));
      } else {
        const RoadNetwork::Lane& lane = Network->Lanes()[car.Lane];
        points.push_back(lane.Start + lane.Direction * s);
      }
    }
    heights = SampleGround(points);
    // Level ground (most streets) keeps one height: the same as every sample would give.
    if (std::all_of(heights.begin(), heights.end(), [&](float h) { return h == heights[0]; })) {
      heights.resize(1);
    }
  }
  if (heights.size() == 1) {
    // Its height, kept with the car until it is on another lane or turn.
    c.LevelSegment = segment;
    c.LevelHeight = heights.front();
  }
  if (heights.size() < 2 || !(length > 0)) return heights.front();
  const float k =
      std::clamp(car.Along / length, 0.0f, 1.0f) * static_cast<float>(heights.size() - 1);
  const auto below = std::min(static_cast<std::size_t>(k), heights.size() - 2);
  const float t = k - static_cast<float>(below);
  return heights[below] + (heights[below + 1] - heights[below]) * t;
}

// The height at each point: the first surface a ray down meets that belongs to the town (not a
// car, not a trigger volume) and is not above the point by more than a kerb, else the point's
// own height.
std::vector<float> TrafficSystem::SampleGround(const std::vector<Vector3>& points) const {
  std::vector<float> heights;
  heights.reserve(points.size());
  for (const Vector3 p : points) {
    float y = p.y;
    for (const RaycastHit& hit : physics_->RaycastAll(p + Vector3{0, 4, 0}, {0, -1, 0}, 8)) {
      const Collider* what = hit.HitCollider;
      if (!what || what->IsTrigger || what->AttachedRigidbody() || hit.Point.y > p.y + kStepUp) {
        continue;
      }
      y = hit.Point.y;
      break;
    }
    heights.push_back(y);
  }
  return heights;
}

// --- junctions -------------------------------------------------------------------------------

bool TrafficSystem::MayGo(int i, float frontToEnd) const {
  const TrafficCar& car = *cars_[i].View;
  const RoadNetwork::Lane& lane = Network->Lanes()[car.Lane];
  // A car turning across the oncoming stream that has stood at its line as long as a green lasts
  // clears the junction as that stream stops, or a steady stream could hold it there through
  // every green; the crossing roads' cars wait for the junction to be clear of it.
  const bool heldUpTurning = !IsStraight(car.Turn) && car.StoppedFor > TrafficSignalCycle::kGreen &&
                             frontToEnd < kStopLineBack + kQueueGap + 0.5f;
  switch (LightFor(lane.To, lane.Road)) {
    case TrafficLight::Colour::Green:
      return true;
    case TrafficLight::Colour::Amber:
      // Too close to stop in comfort: go on through.
      return heldUpTurning || frontToEnd < car.Speed * car.Speed / (2 * kComfortBraking * 1.5f);
    case TrafficLight::Colour::Red:
      // Held up through the amber too by another turning car in the junction, it still goes in
      // the moment of red all round, before any other road has green.
      return heldUpTurning && Signals && Signals->ClearingFor(lane.To, lane.Road);
  }
  return false;
}

bool TrafficSystem::ExitHasRoom(int i) const {
  const TrafficCar& car = *cars_[i].View;
  const int exit = Network->Turns()[car.Turn].ToLane;
  for (int j : onLane_[exit]) {
    const TrafficCar& other = *cars_[j].View;
    // A car driving off leaves room by the time this one is through.
    if (other.Along - other.Length / 2 < car.Length + kQueueGap && other.Speed < kDrivingOff) {
      return false;
    }
  }
  return true;
}

// A car kept waiting long (by other cars, not by its red light) goes first, the longest waiting
// before the others and, waiting as long, the one that came to its line first; otherwise straight
// on goes before turning across, then the car nearer its line, then the older car.
bool TrafficSystem::Outranks(int a, float aFront, int b, float bFront) const {
  const float aWait = cars_[a].HeldFor;
  const float bWait = cars_[b].HeldFor;
  if (aWait > kPatience || bWait > kPatience) {
    if (aWait != bWait) return aWait > bWait;
    const float aStood = cars_[a].View->StoppedFor, bStood = cars_[b].View->StoppedFor;
    if (aStood != bStood) return aStood > bStood;
    return a < b;
  }
  const bool aStraight = IsStraight(cars_[a].View->Turn);
  const bool bStraight = IsStraight(cars_[b].View->Turn);
  if (aStraight != bStraight) return aStraight;
  if (std::abs(aFront - bFront) > 0.5f) return aFront < bFront;
  return a < b;
}

// Two moves that may not share a junction at once.
bool TrafficSystem::Clash(int a, int aTurn, int b, int bTurn) const {
  // A roundabout's curves are tight: beside them a van swings its ends wide as well.
  const bool tight =
      Network->Nodes()[static_cast<std::size_t>(Network->Turns()[aTurn].Node)].Kind ==
      RoadNetwork::NodeKind::Roundabout;
  const float wide = tight ? kLongerThanCar : kLongVehicle;
  return conflicts_->Conflict(aTurn, bTurn,
                              cars_[a].View->Length > wide || cars_[b].View->Length > wide);
}

bool TrafficSystem::BoxClearFor(int i, int node) const {
  // A car holds its way until its tail is out, after its front has left the turn.
  for (int j : inBox_[node]) {
    if (Clash(i, cars_[i].View->Turn, j, cars_[j].BoxTurn)) return false;
  }
  return true;
}

bool TrafficSystem::TryEnter(int i, float frontToEnd) {
  Car& c = cars_[i];
  const TrafficCar& car = *c.View;
  const int node = Network->Lanes()[car.Lane].To;
  if (!FirstInLine(i)) return false;
  if (!MayGo(i, frontToEnd) || !ExitHasRoom(i)) return false;
  if (!BoxClearFor(i, node)) return false;
  if (car.Length > kLongVehicle && !SweepClear(i, node)) return false;
  for (const Approach& other : approaching_[node]) {
    // The cars behind in the same lane wait for this one anyway.
    const TrafficCar& rival = *cars_[other.Car].View;
    if (other.Car == i || cars_[other.Car].Granted || rival.Lane == car.Lane) continue;
    // One standing for the bus cannot go, and the bus may be waiting for this car.
    if (rival.BlockedByBus) continue;
    if (!Clash(i, car.Turn, other.Car, rival.Turn)) continue;
    // Giving way only to a car that can go now (one held up itself would hold this one too),
    // or to one kept waiting long, which claims the junction until it can go.
    const bool patient = cars_[other.Car].HeldFor <= kPatience;
    if (MayGo(other.Car, other.FrontToEnd) &&
        (!patient || (ExitHasRoom(other.Car) && BoxClearFor(other.Car, node))) &&
        Outranks(other.Car, other.FrontToEnd, i, frontToEnd)) {
      return false;
    }
  }
  // Its front is at the next line: a short lane (a bend's) may not have let it release the
  // junction behind it yet, and a box overwritten here would hold that junction for ever.
  Release(i);
  c.Granted = true;
  c.BoxNode = node;
  c.BoxTurn = car.Turn;
  inBox_[node].push_back(i);
  return true;
}

// Only the first car waiting in a lane asks for its way: one behind it granted a way it cannot
// reach would hold the junction against the car in front for ever.
bool TrafficSystem::FirstInLine(int i) const {
  const TrafficCar& car = *cars_[i].View;
  return std::none_of(onLane_[car.Lane].begin(), onLane_[car.Lane].end(), [&](int j) {
    return j != i && !cars_[j].Granted && cars_[j].View->Along > car.Along;
  });
}

void TrafficSystem::Release(int i) {
  Car& c = cars_[i];
  if (c.BoxNode < 0) return;
  auto& box = inBox_[c.BoxNode];
  box.erase(std::remove(box.begin(), box.end(), i), box.end());
  c.BoxNode = -1;
}

// --- what is ahead ---------------------------------------------------------------------------

float TrafficSystem::LeaderGap(int i, float& leaderSpeed) const {
  const TrafficCar& car = *cars_[i].View;
  float best = kInfinity;
  auto consider = [&](int j, float distance) {
    const TrafficCar& other = *cars_[j].View;
    const float gap = distance - (car.Length + other.Length) / 2;
    if (gap < best) {
      best = gap;
      leaderSpeed = other.Speed;
    }
  };
  // The car just ahead on the same lane or turn.
  for (int j : car.OnTurn ? onTurn_[car.Turn] : onLane_[car.Lane]) {
    const TrafficCar& other = *cars_[j].View;
    if (j != i && (other.Along > car.Along || (other.Along == car.Along && j > i))) {
      consider(j, other.Along - car.Along);
    }
  }
  if (best < kInfinity) return best;
  float ahead = SegmentLength(car) - car.Along;
  auto nearestOn = [&](const std::vector<int>& list, float offset) {
    for (int j : list) consider(j, offset + cars_[j].View->Along);
  };
  if (!car.OnTurn) {
    // Whichever way the car ahead turned, its tail may still be at the lane's end.
    if (turningFrom_[static_cast<std::size_t>(car.Lane)] > 0) {
      for (int t : Network->TurnsFrom(car.Lane)) nearestOn(onTurn_[t], ahead);
    }
    if (best < kInfinity || car.Turn < 0) return best;
    ahead += Network->Turns()[car.Turn].Length;
    if (ahead > kLookahead) return best;
    nearestOn(onLane_[Network->Turns()[car.Turn].ToLane], ahead);
  } else {
    const int exit = Network->Turns()[car.Turn].ToLane;
    nearestOn(onLane_[exit], ahead);
    if (best < kInfinity) return best;
    ahead += Network->Lanes()[exit].Length;
    if (ahead > kLookahead) return best;
    if (turningFrom_[static_cast<std::size_t>(exit)] > 0) {
      for (int t : Network->TurnsFrom(exit)) nearestOn(onTurn_[t], ahead);
    }
  }
  return best;
}

Vector3 TrafficSystem::TurnPoint(int turn, float s, Vector3* direction) const {
  const std::vector<Vector3>& path = Network->Turns()[static_cast<std::size_t>(turn)].Path;
  std::vector<float>& lengths = turnPieces_[static_cast<std::size_t>(turn)];
  if (lengths.empty()) {
    // The turns do not change: their pieces are measured once, the first time a car is there.
    for (std::size_t k = 1; k < path.size(); ++k) {
      lengths.push_back(FlatDistance(path[k], path[k - 1]));
    }
  }
  return AlongPolyline(path, lengths, s, direction);
}

std::optional<Vector3> TrafficSystem::PathPoint(int i, float ahead, Vector3* direction) const {
  const TrafficCar& car = *cars_[i].View;
  float s = car.Along + ahead;
  int lane = car.Lane;
  int turn = car.Turn;
  bool onTurn = car.OnTurn;
  for (int step = 0; step < 3; ++step) {
    if (onTurn) {
      const RoadNetwork::Turn& t = Network->Turns()[turn];
      if (s <= t.Length) return TurnPoint(turn, s, direction);
      s -= t.Length;
      lane = t.ToLane;
      turn = -1;
      onTurn = false;
    } else {
      const RoadNetwork::Lane& l = Network->Lanes()[lane];
      if (s <= l.Length) {
        if (direction) *direction = l.Direction;
        return l.Start + l.Direction * s;
      }
      if (turn < 0) return std::nullopt;
      s -= l.Length;
      onTurn = true;
    }
  }
  return std::nullopt;
}

// A car standing behind a bus that stands too (at a stop, say) finds the same gap as at the step
// before: the probe is made again only when the car, its look ahead or a bus has moved. (A car on
// the move is somewhere else at every step, so its probes are not kept.)
float TrafficSystem::StandingBusGap(int i, float lookahead) {
  Car& c = cars_[static_cast<std::size_t>(i)];
  const TrafficCar& car = *c.View;
  const ProbeKey key{car.Along, lookahead, c.Position, car.Lane, car.Turn, car.OnTurn};
  const ProbeKey& was = c.Probed;
  const bool same = SameBits(key.Along, was.Along) && SameBits(key.Lookahead, was.Lookahead) &&
                    SameBits(key.Position, was.Position) && key.Lane == was.Lane &&
                    key.Turn == was.Turn && key.OnTurn == was.OnTurn;
  if (c.ProbedAt != busesMoved_ + 1 || !same) {
    c.Probed = key;
    c.ProbedAt = busesMoved_ + 1;
    c.ProbedGap = ProbeGap(i, lookahead, buses_);
  }
  return c.ProbedGap;
}

bool TrafficSystem::Inside(const Footprint& f, Vector3 p, float margin) {
  const Vector3 d{p.x - f.Centre.x, 0, p.z - f.Centre.z};
  return std::abs(Vector3::Dot(d, f.Right)) <= f.HalfWidth + margin &&
         std::abs(Vector3::Dot(d, f.Forward)) <= f.HalfLength + margin;
}

bool TrafficSystem::Overlap(const Footprint& a, const Footprint& b) {
  const Vector3 d{b.Centre.x - a.Centre.x, 0, b.Centre.z - a.Centre.z};
  for (Vector3 axis : {a.Right, a.Forward, b.Right, b.Forward}) {
    auto reach = [&](const Footprint& f) {
      return f.HalfWidth * std::abs(Vector3::Dot(f.Right, axis)) +
             f.HalfLength * std::abs(Vector3::Dot(f.Forward, axis));
    };
    if (std::abs(Vector3::Dot(d, axis)) > reach(a) + reach(b)) return false;
  }
  return true;
}

TrafficSystem::Footprint TrafficSystem::FootprintOf(int i, float grow) const {
  const TrafficCar& car = *cars_[i].View;
  const Vector3 f = cars_[i].Heading;
  return {cars_[i].Position, {f.z, 0, -f.x}, f, car.Width / 2 + grow, car.Length / 2 + grow};
}

bool TrafficSystem::OnBus(Vector3 p, float margin) const {
  return std::any_of(buses_.begin(), buses_.end(),
                     [&](const Footprint& bus) { return Inside(bus, p, margin); });
}

// How far the car's front may go before it would touch one of `obstacles`, probing its path.
float TrafficSystem::ProbeGap(int i, float lookahead,
                              const std::vector<Footprint>& obstacles) const {
  const TrafficCar& car = *cars_[i].View;
  const Vector3 at = cars_[i].Position;
  const bool near = std::any_of(obstacles.begin(), obstacles.end(), [&](const Footprint& o) {
    return FlatDistance(at, o.Centre) < lookahead + car.Length + o.HalfLength + o.HalfWidth;
  });
  return near ? ProbePath(i, lookahead, obstacles) : kInfinity;
}

float TrafficSystem::ProbePath(int i, float lookahead,
                               const std::vector<Footprint>& obstacles) const {
  const TrafficCar& car = *cars_[i].View;
  const float margin = car.Width / 2 + kBusMargin;
  // The points on the car's own lane are worked out here, as PathPoint would.
  const RoadNetwork::Lane* lane = car.OnTurn ? nullptr : &Network->Lanes()[car.Lane];
  for (float s = 0; s <= lookahead; s += kBusProbeStep) {
    const float ahead = car.Length / 2 + s;
    const float along = car.Along + ahead;
    const std::optional<Vector3> front =
        lane && along <= lane->Length ? lane->Start + lane->Direction * along : PathPoint(i, ahead);
    if (!front) break;
    float clear = kInfinity;  // flat metres from the point to the nearest obstacle's reach
    for (const Footprint& o : obstacles) {
      if (Inside(o, *front, margin)) return std::max(0.0f, s - kBusMargin);
      clear = std::min(clear, FlatDistance(*front, o.Centre) - Reach(o, margin));
    }
    // The path's points lie at most a probe step apart on the ground, so the ones that cannot
    // come within reach of an obstacle yet are stepped over without being worked out.
    for (; clear > kBusProbeStep + kReachSlack && s + kBusProbeStep <= lookahead;
         clear -= kBusProbeStep) {
      s += kBusProbeStep;
    }
  }
  return kInfinity;
}

// How far from its centre a point Inside `f` with `margin` can be on the ground (its rectangle's
// sides are taken as up to 30 degrees off square: a bus's, flattened, as it rolls).
float TrafficSystem::Reach(const Footprint& f, float margin) {
  return (f.HalfWidth + f.HalfLength + 2 * margin) * kReachSquareness;
}

// A long vehicle's way through a junction, swept ahead pose by pose, touches no car standing
// or moving near it (the cars on its own way keep their distance by following).
bool TrafficSystem::SweepClear(int i, int node) const {
  const TrafficCar& car = *cars_[i].View;
  const RoadNetwork::Turn& turn = Network->Turns()[car.Turn];
  const Vector3 centre = Network->Nodes()[node].Position;
  std::vector<Footprint> others;
  for (std::size_t j = 0; j < cars_.size(); ++j) {
    const TrafficCar& other = *cars_[j].View;
    if (static_cast<int>(j) == i || other.Lane < 0) continue;
    if (!other.OnTurn && (other.Lane == car.Lane || other.Lane == turn.ToLane)) continue;
    if (other.OnTurn && other.Turn == car.Turn) continue;
    const Footprint f = FootprintOf(static_cast<int>(j), 0);
    if (FlatDistance(f.Centre, centre) < kSweepRange) others.push_back(f);
  }
  if (others.empty()) return true;
  const float frontToEnd = Network->Lanes()[car.Lane].Length - car.Along;
  for (float s = 0; s <= frontToEnd + turn.Length + car.Length / 2; s += kBusProbeStep) {
    Vector3 d{0, 0, 1};
    const std::optional<Vector3> at = PathPoint(i, s, &d);
    if (!at) break;
    const Footprint pose{
        *at, {d.z, 0, -d.x}, d, car.Width / 2 + kSweepMargin, car.Length / 2 + kSweepMargin};
    for (const Footprint& f : others) {
      if (Overlap(pose, f)) return false;
    }
  }
  return true;
}

// --- placing ---------------------------------------------------------------------------------

bool TrafficSystem::Respawn(int i, float nearest, float farthest) {
  Car& c = cars_[i];
  TrafficCar& car = *c.View;
  Release(i);
  const auto& lanes = Network->Lanes();
  for (int attempt = 0; attempt < kSpawnAttempts; ++attempt) {
    const int lane = draws_[i].Range(0, static_cast<int>(lanes.size()));
    const RoadNetwork::Lane& l = lanes[lane];
    if (Network->TurnsFrom(lane).empty() || l.Length < car.Length + 2 * kQueueGap) continue;
    if (spur_[static_cast<std::size_t>(l.Road)]) continue;
    if (car.Length > kLongVehicle && IntoBends(lane)) continue;
    const float along = draws_[i].Range(car.Length / 2 + 1, l.Length - car.Length / 2 - 1);
    const Vector3 at = l.Start + l.Direction * along;
    if (!buses_.empty()) {
      const float toBus = ToBus(at);
      if (toBus < nearest || toBus > farthest) continue;
    }
    bool free = true;
    for (int j : onLane_[lane]) {
      const TrafficCar& other = *cars_[j].View;
      free = free && (j == i || std::abs(other.Along - along) >
                                    (car.Length + other.Length) / 2 + 2 * kQueueGap);
    }
    if (!free) continue;
    auto& from = onLane_[lane];
    if (car.Lane >= 0 && !car.OnTurn) {
      auto& old = onLane_[car.Lane];
      old.erase(std::remove(old.begin(), old.end(), i), old.end());
    } else if (car.Lane >= 0) {
      auto& old = onTurn_[car.Turn];
      old.erase(std::remove(old.begin(), old.end(), i), old.end());
    }
    from.push_back(i);
    c.Unsorted = true;
    if (!car.Object().ActiveSelf()) car.Object().SetActive(true);
    car.Lane = lane;
    car.OnTurn = false;
    car.Along = along;
    car.Turn = PickTurn(i, lane);
    car.Speed = 0;
    car.StoppedFor = 0;
    c.HeldFor = 0;
    c.Granted = false;
    Pose(i);
    return true;
  }
  // Nowhere free: the car waits off the road, hidden, until the next try.
  car.Lane = -1;
  car.Object().SetActive(false);
  return false;
}

}  // namespace sb
