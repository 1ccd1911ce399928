#include "app/autopilot/bay_parker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "app/autopilot/ground_plane.h"
#include "platform/minimap/road_network.h"

namespace sb {
namespace {

constexpr float kDegrees = 180 / std::numbers::pi_v<float>;
constexpr float kBayHalfLength = 6;  // the bay's painted outline is 12 m long
// A lane this far from the bay's mouth, at most, is the aisle it opens onto.
constexpr float kAisleReach = 16;
constexpr float kAxisReach = 9;  // metres off a bay's axis a road along it may run
// Lanes at least this much along the bay's axis lead into it rather than past it.
constexpr float kInLine = 0.7f;
// A lane more than this above or below the bay is on another deck.
constexpr float kOtherDeck = 2.5f;
constexpr float kArcStep = 7.5f;         // degrees between the points of an arc
constexpr float kManoeuvreSpeed = 3.5f;  // m/s on a manoeuvre's legs
constexpr float kBayLegSpeed = 5.5f;     // m/s on the run-up, before the creep
constexpr float kCreep = 0.7f;           // m/s once the bus is over the bay
constexpr float kLegDone = 0.3f;         // metres short of a leg's end that count as there
constexpr float kOvershoot = 0.7f;       // metres past the parked pose that call for a retry
constexpr float kWheelsReady = 4;        // degrees of wheel angle off what the leg wants
constexpr double kStuckSeconds = 3;
// A retry backs out at least this far along the bay's axis, joining it this far behind the bus.
constexpr float kRealign = 14;
constexpr float kOntoAxis = 5;
// Metres the bus must move, or get on along its leg, in kStuckSeconds.
constexpr float kProgress = 0.5f;

using ground::Cross;
using ground::Dot;
using ground::Flat;
using ground::Length;
using ground::RightOf;
using ground::Unit;

}  // namespace

std::optional<BayParker::Aisle> BayParker::FindAisle(const RoadNetwork& network, const Pose& bay,
                                                     bool reverse, Vector3 from) {
  // At the bay's own height: on a deck, the aisles of the deck below are not its aisles.
  const Vector3 centre = bay.Position;
  const Vector3 forward = Unit(bay.Forward);
  const Vector3 in = reverse ? forward * -1.0f : forward;
  const Vector3 mouth = centre - in * kBayHalfLength;
  // The nearest lane on the bay's deck that passes in front of the mouth: a lane across the
  // row of bays itself (to a ramp beyond it) is not the bay's aisle.
  auto inFront = [&](Vector3 p) { return Dot(p - centre, in) < 1 - kBayHalfLength; };
  const RoadNetwork::Lane* nearest = nullptr;
  Vector3 nearestPoint;
  float nearestDistance = kAisleReach;
  for (const RoadNetwork::Lane& lane : network.Lanes()) {
    if (std::fabs(0.5f * (lane.Start.y + lane.End.y) - centre.y) > kOtherDeck) continue;
    const Vector3 start{lane.Start.x, centre.y, lane.Start.z};
    const Vector3 d = Unit(lane.Direction);
    const Vector3 p = start + d * std::clamp(Dot(mouth - start, d), 0.0f, lane.Length);
    const float distance = Length(mouth - p);
    // A road along the bay leads to it only on its axis (not a column off to one side).
    const Vector3 off = p - centre;
    const bool along = std::fabs(Dot(d, forward)) >= kInLine;
    if (along && std::fabs(Cross(off, forward)) > kAxisReach) continue;
    if (distance <= nearestDistance && inFront(p)) {
      nearest = &lane;
      nearestPoint = p;
      nearestDistance = distance;
    }
  }
  if (!nearest) return std::nullopt;
  Vector3 along = Unit(nearest->Direction);
  if (std::fabs(Dot(along, forward)) >= kInLine) {
    // The road leads along the bay: driven the way the bus faces when parked.
    if (Dot(along, forward) < 0) along = along * -1.0f;
  } else if (Dot(along, centre - from) < 0) {
    // Across the bay's mouth: driven the way that comes from the bus towards the bay.
    along = along * -1.0f;
  }
  // The lane of that direction nearest the mouth (the bus keeps to its side of the aisle); its
  // line, not its ends, is what counts.
  Aisle best{nearestPoint, along};
  float bestDistance = std::numeric_limits<float>::max();
  for (const RoadNetwork::Lane& lane : network.Lanes()) {
    if (Dot(Unit(lane.Direction), along) < 0.95f) continue;
    if (std::fabs(0.5f * (lane.Start.y + lane.End.y) - centre.y) > kOtherDeck) continue;
    const Vector3 start{lane.Start.x, centre.y, lane.Start.z};
    const Vector3 d = Unit(lane.Direction);
    const float t = std::clamp(Dot(mouth - start, d), -kAisleReach, lane.Length + kAisleReach);
    const Vector3 p = start + d * t;
    const float distance = Length(mouth - p);
    if (distance < bestDistance && distance <= kAisleReach && inFront(p)) {
      bestDistance = distance;
      best.Point = start + d * Dot(mouth - start, d);
    }
  }
  return best;
}

BayParker::Plan BayParker::PlanFor(const Pose& bay, bool reverse,
                                   const std::optional<Aisle>& aisle) {
  const Vector3 centre = bay.Position;  // the plan keeps the bay's height, for the route to it
  const Vector3 forward = Unit(bay.Forward);
  const Vector3 parked = centre - forward * kRearAxle;  // the rear axle of the parked bus
  const Vector3 in = reverse ? forward * -1.0f : forward;
  // Rear axle to the end of the bus that leads into the bay.
  const float leading = reverse ? kRearReach - kRearAxle : kRearAxle + kFrontReach;
  // The rear axle where that end reaches the bay's mouth.
  const float atMouth = kBayHalfLength + leading;
  Plan plan;
  auto entry = [&plan](Vector3 rear, Vector3 facing) {
    plan.Entry = {rear + facing * kRearAxle, facing};
  };

  if (!aisle || std::fabs(Dot(aisle->Direction, forward)) >= kInLine) {
    // Straight along the bay's axis: forwards from behind it, or backwards from beyond it
    // (reached by driving on along the road).
    const Vector3 start = centre - in * (atMouth + kRunUp);
    plan.Kind = reverse ? Approach::PullPastBackIn : Approach::Straight;
    entry(start, forward);
    plan.Legs.push_back({{start, parked}, reverse});
    return plan;
  }

  // Across an aisle. Coordinates: w along `in` from the bay's centre (the aisle is at w < 0, the
  // far side further), s along the aisle the way the bus drives.
  const Vector3 a = Unit(aisle->Direction);
  const float line = Dot(aisle->Point - centre, in);
  const float r = kTurnRadius;
  auto at = [&](float w, float s) { return centre + in * w + a * s; };
  // The run-up starts where the turn ends, on the axis at w = line - r, or further back.
  const float runUpStart = std::min(line - r, -atMouth - kRunUp);
  Leg turn;
  turn.Reverse = !reverse;
  if (!reverse) {
    // Past the bay by one radius, then backwards round a quarter circle centred on the far
    // side: the tail swings out, the nose comes round to face into the bay.
    plan.Kind = Approach::PullPastAndSwing;
    entry(at(line, r), a);
    for (float deg = 0; deg <= 90.01f; deg += kArcStep) {
      const float phi = deg / kDegrees;
      turn.Points.push_back(at(line - r + r * std::cos(phi), r - r * std::sin(phi)));
    }
  } else {
    // One radius before the bay, forwards round a quarter circle away from it: the nose goes
    // to the far side, the tail comes round to face into the bay.
    plan.Kind = Approach::SwingOutBackIn;
    entry(at(line, -r), a);
    for (float deg = 0; deg <= 90.01f; deg += kArcStep) {
      const float phi = deg / kDegrees;
      turn.Points.push_back(at(line - r + r * std::cos(phi), -r + r * std::sin(phi)));
    }
  }
  // Further along the axis, away from the bay, when the turn ends too close for the run-up.
  if (runUpStart < line - r - 0.05f) turn.Points.push_back(at(runUpStart, 0));
  plan.Legs.push_back(std::move(turn));
  plan.Legs.push_back({{at(runUpStart, 0), parked}, reverse});
  return plan;
}

void BayParker::Start(Plan plan) {
  plan_ = std::move(plan);
  legs_ = plan_.Legs;
  tries_ = 0;
  active_ = !legs_.empty();
  stuckSince_ = -1;
  BeginLeg(0);
}

void BayParker::BeginLeg(std::size_t index) {
  leg_ = index;
  segment_ = 0;
  along_.clear();
  if (leg_ >= legs_.size()) return;
  const auto& points = legs_[leg_].Points;
  along_.assign(points.size(), 0);
  for (std::size_t i = 1; i < points.size(); ++i) {
    along_[i] = along_[i - 1] + Length(points[i] - points[i - 1]);
  }
  remaining_ = along_.empty() ? 0 : along_.back();
}

void BayParker::Retry(Vector3 rear) {
  ++tries_;
  Leg bayLeg = plan_.Legs.back();
  // Back out onto the axis and along it, far enough to come in again lined up: to where the
  // run-up began, or further when the bus got no way in (it went in askew from close by).
  const Vector3 start = Flat(bayLeg.Points.front());
  const Vector3 in = Unit(Flat(bayLeg.Points.back()) - start);
  const float along = Dot(rear - start, in);
  const float backTo = std::min(0.0f, along - kRealign);
  const Vector3 back = start + in * backTo;
  Leg out{{rear}, !bayLeg.Reverse};
  // Onto the axis a few metres behind the bus first, so the bus backs along it.
  if (along - kOntoAxis > backTo + 1) out.Points.push_back(start + in * (along - kOntoAxis));
  out.Points.push_back(back);
  if (backTo < 0) bayLeg.Points.insert(bayLeg.Points.begin(), back);
  legs_ = {std::move(out), std::move(bayLeg)};
  BeginLeg(0);
}

float BayParker::Project(Vector3 rear, float& off) {
  const auto& points = legs_[leg_].Points;
  float best = std::numeric_limits<float>::max();
  float bestAlong = 0;
  std::size_t bestSegment = segment_;
  for (std::size_t i = segment_; i + 1 < points.size(); ++i) {
    const Vector3 a = points[i], ab = points[i + 1] - points[i];
    const float len2 = ab.x * ab.x + ab.z * ab.z;
    float t = len2 > 0 ? Dot(rear - a, ab) / len2 : 0;
    // The last piece goes on straight, so a bus past the end still measures how far past.
    t = i + 2 == points.size() ? std::max(t, 0.0f) : std::clamp(t, 0.0f, 1.0f);
    const float d = Length(rear - (a + ab * t));
    if (d < best - 0.01f) {
      best = d;
      bestAlong = along_[i] + t * std::sqrt(len2);
      bestSegment = i;
    }
  }
  segment_ = bestSegment;
  off = best;
  return bestAlong;
}

Vector3 BayParker::PointAt(float distance) const {
  const auto& points = legs_[leg_].Points;
  if (distance <= 0) return points.front();
  const auto it = std::upper_bound(along_.begin(), along_.end(), distance);
  if (it == along_.end()) {
    const Vector3 a = points[points.size() - 2], b = points.back();
    return b + Unit(b - a) * (distance - along_.back());
  }
  const auto i = static_cast<std::size_t>(it - along_.begin());
  const float t = (distance - along_[i - 1]) / std::max(along_[i] - along_[i - 1], 0.001f);
  return points[i - 1] + (points[i] - points[i - 1]) * t;
}

BayParker::Command BayParker::Step(const Vehicle& v, double now) {
  Command c;
  if (!active_ || leg_ >= legs_.size()) return c;
  const Leg& leg = legs_[leg_];
  c.Reverse = leg.Reverse;
  const bool bayLeg = leg_ + 1 == legs_.size();
  const Vector3 forward = Unit(v.Forward);
  const Vector3 rear = Flat(v.Position) - forward * kRearAxle;
  float off = 0;
  const float along = Project(rear, off);
  remaining_ = along_.back() - along;

  // Pure pursuit from the rear axle, which moves along the path without slipping either way.
  const float speed = std::fabs(v.Speed);
  const float lookAhead = std::clamp(3.0f + 0.5f * speed, 3.0f, 5.0f);
  const Vector3 to = PointAt(along + lookAhead) - rear;
  const Vector3 travel = leg.Reverse ? forward * -1.0f : forward;
  const float alpha = std::atan2(Dot(to, RightOf(forward)), Dot(to, travel));
  const float distance = std::max(Length(to), 0.5f);
  const float wheel = std::atan(2 * kWheelbase * std::sin(alpha) / distance) * kDegrees;
  c.Steer = std::clamp(wheel / std::max(v.Lock, 1.0f), -1.0f, 1.0f);

  if (bayLeg) {
    // The run-up, then a creep over the bay once the sensors start finding their marks, and a
    // stop when all four agree (the game then holds the bus).
    c.Speed = std::clamp(kCreep + 0.45f * remaining_, kCreep, kBayLegSpeed);
    // Off the axis or not yet facing along it: the manoeuvring pace until lined up.
    if (off > 1 || std::fabs(alpha) > 0.3f) c.Speed = std::min(c.Speed, kManoeuvreSpeed);
    if (v.MarksFound > 0) c.Speed = kCreep;
    if (v.MarksFound == 4) c.Speed = 0;
    if (remaining_ < -kOvershoot && v.MarksFound < 4) {
      if (tries_ < kTries) {
        Retry(rear);
        return Step(v, now);
      }
      c.Speed = 0;
    }
  } else {
    c.Speed = std::min(kManoeuvreSpeed, 0.3f + 0.8f * remaining_);
    if (remaining_ < kLegDone) {
      c.Speed = 0;
      if (speed < 0.1f) {
        BeginLeg(leg_ + 1);
        return Step(v, now);
      }
    }
  }
  // From a standstill, turn the wheels first, as a driver does before moving off on a lock.
  if (speed < 0.3f && std::fabs(c.Steer * v.Lock - v.WheelAngle) > kWheelsReady) c.Speed = 0;

  // Pushing without getting on (a kerb, a post, a pillar scraped along): on with the next leg
  // from here, or the bay's run-up again.
  const bool pushing = c.Speed > 0.3f;
  if (!pushing || remaining_ < stuckRemaining_ - kProgress || Length(rear - stuckAt_) > kProgress) {
    stuckSince_ = -1;
  }
  if (pushing && stuckSince_ < 0) {
    stuckSince_ = now;
    stuckRemaining_ = remaining_;
    stuckAt_ = rear;
  } else if (pushing && now - stuckSince_ > kStuckSeconds) {
    stuckSince_ = -1;
    if (!bayLeg) {
      BeginLeg(leg_ + 1);
    } else if (tries_ < kTries) {
      Retry(rear);
    }
  }
  return c;
}

std::string BayParker::Status() const {
  return "leg " + std::to_string(leg_ + 1) + " of " + std::to_string(legs_.size()) + ", try " +
         std::to_string(tries_ + 1);
}

}  // namespace sb
