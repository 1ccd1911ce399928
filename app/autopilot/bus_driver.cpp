#include "app/autopilot/bus_driver.h"

#include <algorithm>
#include <cmath>

#include "app/autopilot/ground_plane.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/minimap/road_network.h"
#include "platform/minimap/road_network_loader.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/gear_lever.h"
#include "platform/vehicle/vehicle_controls.h"
#include "play/player.h"
#include "play/traffic_car.h"
#include "play/traffic_light.h"
#include "play/traffic_signal_controller.h"
#include "play/traffic_system.h"
#include "scenes/play_content.h"

namespace sb {
namespace {

constexpr float kKmh = 3.6f;
constexpr float kCruise = 9;             // m/s on an open road
constexpr float kBayRunUp = 18;          // metres of straight line before a bay
constexpr float kOnNetwork = 12;         // metres from a lane that still counts as on the roads
constexpr float kOnLane = 2;             // metres from a lane that count as on it
constexpr float kLineOnPath = 3;         // metres from the path a stop line may lie (a corner)
constexpr double kReplanSeconds = 3;     // at most this often when off the route
constexpr float kOffRoute = 7;           // metres off the route that call for a new one
constexpr double kPushingSeconds = 2.5;  // full throttle without moving: stuck
constexpr float kBackOff = 6;            // metres backed off when stuck
// Waiting this long for something that does not move on means it waits for the bus: go on
// slowly, as a driver edges past a car that lets them through.
constexpr double kPatienceSeconds = 5;
constexpr float kEdgingSpeed = 1.5f;
constexpr float kEdgingGap = 0.8f;  // metres from the bumper: edging goes no closer
constexpr float kFollowGap = 2;     // metres from the bumper a following bus pulls up
// m/s: still following what is ahead, faster than edging (which keeps the wait going)
constexpr float kFollowing = 2;
// A wait (or a push) that stops for less than this goes on as the same one.
constexpr double kStillBlocked = 1;
constexpr float kInTheWay = 2.6f;  // metres from the route's centre: in the bus's way
// Turning round: begun this far (rear axle) before the path turns back, at walking pace; a
// leg ends this close to something solid, and a reverse leg after this many metres.
constexpr float kTurnLead = 8;
constexpr float kTurnSpeed = 2.2f;
constexpr float kTurnRoom = 1.2f;
constexpr float kTurnBackLeg = 8;
constexpr float kTurnedRound = 0.5f;  // radians from the way back that count as facing it
// A right turn tighter than this (the sine of its angle) swings the bus's nose over the other
// lane of the road it turns into, some 20 m from the junction's centre: a car standing there
// (its centre within a lane's width of that lane's) is in the way, so the bus waits at its line
// while it does, from as far back as it looks.
constexpr float kRightTurnSine = 0.7f;
constexpr float kSwingReach = 22;
constexpr float kSwingHalfWidth = 2;
constexpr float kSwingSeconds = 5;  // how long the bus's nose is over that lane
constexpr float kRoomLook = 30;
constexpr float kHalfLength = 6.2f;  // centre to bumper
constexpr float kHalfWidth = 1.2f;
constexpr float kWheelbase = 6.2f;
// The nose is this far ahead of the rear axle the tracker measures from.
constexpr float kAxleToNose = kHalfLength + kWheelbase / 2;

using ground::Cross;
using ground::Dot;
using ground::Flat;
using ground::RightOf;
using ground::Unit;
constexpr auto FlatLength = ground::Length;

bool Held(const CarController& bus) {
  const auto* body = bus.Object().GetComponent<Rigidbody>();
  return body && body->IsKinematic;
}

// Degrees of wheel angle full steer gives at this speed (the bus has less lock when fast).
float LockAt(const CarController& bus) {
  const float share =
      std::clamp(std::fabs(bus.ForwardSpeed()) / std::max(bus.MaxSpeed, 1.0f), 0.0f, 1.0f);
  return bus.MaxSteerAngle + (bus.SteerAngleAtTopSpeed - bus.MaxSteerAngle) * share;
}

// The circle the bus's rear axle drives on full lock at the pace of a junction turn.
float TurningRadius(const CarController& bus) {
  constexpr float kTurnPace = 11;  // km/h
  const float share = std::clamp(kTurnPace / std::max(bus.MaxSpeed, 1.0f), 0.0f, 1.0f);
  const float lock = bus.MaxSteerAngle + (bus.SteerAngleAtTopSpeed - bus.MaxSteerAngle) * share;
  return kWheelbase / std::tan(lock / 57.29578f);
}

}  // namespace

BusDriver::BusDriver() = default;
BusDriver::~BusDriver() = default;

void BusDriver::Reset() {
  target_ = nullptr;
  turn_ = TurnPhase::None;
  plannedAt_ = -1;
  reversing_ = false;
  parker_.Stop();
  rightTurns_.clear();
  traffic_ = nullptr;
}

const RoadNetwork* BusDriver::Network(World& world) {
  if (!networkLoaded_) {
    networkLoaded_ = true;
    const auto file = PlayContent::Directory(&world) / "town" / "roads.json";
    try {
      network_ = std::make_unique<RoadNetwork>(RoadNetworkLoader::Load(file));
    } catch (const std::exception& e) {
      Log::Warning(std::string("autopilot: no road network, driving straight: ") + e.what());
    }
  }
  return network_ && !network_->Empty() ? network_.get() : nullptr;
}

void BusDriver::Plan(World& world, const CarController& bus, Vector3 to, Arrival kind,
                     Vector3 bayForward) {
  // Real heights: in the car park a point on a deck is near its own deck's aisles only.
  const Vector3 from = bus.GetTransform().Position();
  const Vector3 heading = Unit(bus.GetTransform().Forward());
  std::vector<Vector3> points{from};
  Vector3 end = to;
  const bool runIn = kind == Arrival::Bay || kind == Arrival::BayInReverse;
  if (runIn) {
    // Already on the line in, facing along it: straight on.
    const Vector3 toBay = end - from;
    const float along = Dot(toBay, bayForward);
    const float side = std::fabs(Cross(toBay, bayForward));
    const float facing = Dot(heading, bayForward);
    if (along > 0 && along < kBayRunUp + 4 && side < 1.5f && facing > 0.97f) {
      points.push_back(end);
      tracker_.SetPath(std::move(points), kCruise);
      return;
    }
  }
  // Leaving a gate just passed: on along the line through it first, then the route from there.
  Vector3 routeFrom = from, routeHeading = heading;
  if (carryFrom_) {
    routeFrom = *carryFrom_;
    routeHeading = carryHeading_;
    points.push_back(routeFrom);
    carryFrom_.reset();
  }
  const RoadNetwork* network = Network(world);
  RoadNetwork::Route route;
  // The last stretch straight along the lane the approach starts on, where the lane goes back
  // that far (a short aisle, a corner: the route comes in as the roads allow).
  const bool straightIn =
      runIn && network && network->DistanceFromNetwork(end - bayForward * kBayRunUp) < kOnLane;
  if (straightIn) end = end - bayForward * kBayRunUp;
  if (network && network->DistanceFromNetwork(routeFrom) < kOnNetwork &&
      network->DistanceFromNetwork(end) < kOnNetwork) {
    route = network->FindRoute(routeFrom, end, routeHeading);
    if (route.Found) points.insert(points.end(), route.Points.begin(), route.Points.end());
    // A lane stops short of a junction's mouth: where the end lies inside one, on along the
    // last lane to abreast of it first, rather than across the junction to it.
    if (runIn && route.Found && route.Points.size() >= 2) {
      const Vector3 last = Flat(route.Points.back());
      const Vector3 dir = Unit(last - Flat(route.Points[route.Points.size() - 2]));
      const Vector3 toEnd = Flat(end) - last;
      const float on = Dot(toEnd, dir);
      const Vector3 abreast = last + dir * on;
      if (on > 1 && FlatLength(Flat(end) - abreast) < 3) {
        points.push_back({abreast.x, end.y, abreast.z});
      }
    }
  }
  points.push_back(end);
  if (straightIn) points.push_back(to);
  runOut_.reset();
  if (kind == Arrival::Pass) {
    // A gate the route meets at an angle (one on a landing, lined up with the ramp beyond it)
    // is driven through as it faces, where that leads along a lane.
    // The way in from a few metres back: the route's last point is the gate's foot on its lane.
    std::size_t back = points.size() - 2;
    while (back > 0 && FlatLength(end - points[back]) < 4) --back;
    const Vector3 last = Unit(Flat(end - points[back]));
    const float square = Dot(last, bayForward);
    const Vector3 beyond = end + bayForward * kGateRunOut;
    if (square > -0.1f && square < 0.9f && network &&
        network->DistanceFromNetwork(beyond) < kOnLane) {
      runOut_ = beyond;
      runOutHeading_ = bayForward;
      points.push_back(*runOut_);
    }
  }
  tracker_.SetPath(std::move(points), kCruise, TurningRadius(bus));
  signals_.clear();
  rightTurns_.clear();
  if (network && route.Found) {
    FindSignals(world, *network, route.Lanes);
    FindRightTurns(world, *network, route.Lanes);
  }
}

const GameObject* BusDriver::Blocker(World& world, const CarController& bus, float speed,
                                     float& gap) const {
  auto* physics = world.Services().Get<Physics>();
  if (!physics) return nullptr;
  const Transform& t = bus.GetTransform();
  const Vector3 forward = Unit(t.Forward());
  const float range = 5 + speed * 0.6f + speed * speed / (2 * PathTracker::kBraking);
  const Vector3 right = RightOf(forward);
  for (float side : {-0.9f, 0.0f, 0.9f}) {
    const Vector3 origin = t.Position() + forward * 6.2f + right * side + Vector3{0, 1.0f, 0};
    // Only what a body carries can hold the bus up: no ray where none can be met.
    if (!bodies_.MayMeet(world, origin, forward, range)) continue;
    std::vector<RaycastHit> hits = physics->RaycastAll(origin, forward, range);
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.Distance < b.Distance; });
    for (const RaycastHit& hit : hits) {
      const Collider* c = hit.HitCollider;
      if (!c || c->IsTrigger || c->Object().IsDescendantOf(bus.Object())) continue;
      // Nothing is seen through a wall or a fence.
      if (!c->Object().GetComponentInParent<Rigidbody>()) break;
      // Moving things (cars and people carry a body) count only on the bus's own way: not a
      // car in the other lane of a bend or on the road beyond a car park's fence.
      if (tracker_.DistanceFromPathAhead(hit.Point, range + 8) > kInTheWay) continue;
      gap = hit.Distance;
      return &c->Object();
    }
  }
  return nullptr;
}

void BusDriver::Apply(World& world, const CarController& bus, float steer, float speed,
                      bool reverse) {
  auto* controls = world.Services().Get<VehicleControls>();
  if (!controls) return;
  const float v = bus.ForwardSpeed() / kKmh;  // m/s, signed along the nose
  const float along = reverse ? -v : v;
  float throttle = 0, brake = 0;
  const GearLever* lever = controls->Lever();
  const GearLever::Position want =
      reverse ? GearLever::Position::Reverse : GearLever::Position::Drive;
  if (lever && lever->Current() != want) {
    // Change gear only at a standstill, as a careful driver does.
    if (std::fabs(v) > 0.3f) {
      brake = 1;
    } else {
      controls->MoveGearLever(reverse ? 1.0f : 0.0f);
    }
  } else if (speed < 0.05f) {
    brake = 1;
  } else if (along < -0.3f) {
    brake = 1;  // rolling the wrong way
  } else {
    const float error = speed - along;
    if (error > 0) {
      throttle = std::clamp(0.35f * error + 0.2f, 0.0f, 1.0f);
    } else if (error < -0.4f) {
      brake = std::clamp(-0.35f * error, 0.0f, 1.0f);
    }
  }
  controls->HoldInput(VehicleControls::Axis::Throttle, throttle);
  controls->HoldInput(VehicleControls::Axis::Brake, brake);
  controls->HoldInput(VehicleControls::Axis::Steer, steer);
}

void BusDriver::Hold(World& world) {
  auto* controls = world.Services().Get<VehicleControls>();
  if (!controls) return;
  controls->HoldInput(VehicleControls::Axis::Throttle, 0.0f);
  controls->HoldInput(VehicleControls::Axis::Brake, 1.0f);
  controls->HoldInput(VehicleControls::Axis::Steer, 0.0f);
}

void BusDriver::LetGo(World& world) {
  auto* controls = world.Services().Get<VehicleControls>();
  if (!controls) return;
  for (auto axis : {VehicleControls::Axis::Throttle, VehicleControls::Axis::Brake,
                    VehicleControls::Axis::Steer}) {
    controls->HoldInput(axis, 0.0f);
  }
}

bool BusDriver::Drive(World& world, const GameObject& target, Arrival kind) {
  auto* controls = world.Services().Get<VehicleControls>();
  const CarController* bus = controls ? controls->PlayerVehicle() : nullptr;
  if (!bus) return false;
  if (Held(*bus)) {
    // The game holds the bus (a stop, a parked bay): nothing to do but wait.
    LetGo(world);
    return kind != Arrival::Pass;
  }
  const double now = world.GetTime().RealTime();
  Vector3 to = target.GetTransform().Position();
  Vector3 bayForward = Unit(target.GetTransform().Forward());
  const bool bay = kind == Arrival::Bay || kind == Arrival::BayInReverse;
  if (&target != target_ || kind != kind_) {
    carryFrom_.reset();
    if (kind_ == Arrival::Pass && runOut_ && !reversing_ && turn_ == TurnPhase::None &&
        remaining_ > 1) {
      carryFrom_ = runOut_;
      carryHeading_ = runOutHeading_;
    }
    runOut_.reset();
    target_ = &target;
    kind_ = kind;
    reversing_ = false;
    plannedAt_ = -1;
    parker_.Stop();
    if (bay) bayPlan_ = PlanBay(world, *bus, target, kind == Arrival::BayInReverse);
  }
  if (bay) {
    // The route leads to where the bay's approach begins; from there the parker drives.
    if (parker_.Active()) return DriveBay(world, *bus);
    to = bayPlan_.Entry.Position;
    bayForward = bayPlan_.Entry.Forward;
  }
  PathTracker::Vehicle v;
  v.Position = bus->GetTransform().Position();
  v.Forward = bus->GetTransform().Forward();
  v.Speed = bus->ForwardSpeed() / kKmh;
  v.Lock = LockAt(*bus);
  v.Wheelbase = kWheelbase;
  v.Reverse = reversing_;
  if (plannedAt_ < 0) {
    Plan(world, *bus, to, kind, bayForward);
    plannedAt_ = now;
  }
  PathTracker::Command c = tracker_.Track(v);
  if (!reversing_ && c.OffPath > kOffRoute && now - plannedAt_ > kReplanSeconds) {
    Plan(world, *bus, to, kind, bayForward);
    plannedAt_ = now;
    c = tracker_.Track(v);
  }
  remaining_ = c.Remaining;
  if (turn_ == TurnPhase::None && !reversing_ && c.ToTurnAround >= 0 &&
      c.ToTurnAround < kTurnLead) {
    turn_ = TurnPhase::Forward;
    turnLeft_ = c.TurnLeft;
    turnHeading_ = Unit(c.TurnHeading);
    phaseFrom_ = Flat(v.Position);
    phaseSince_ = now;
  }
  if (turn_ != TurnPhase::None) {
    TurnRound(world, *bus, now);
    return false;
  }
  float speed = c.Speed;
  // A checkpoint is driven through, but backing off ends where the back-off path does.
  if (kind == Arrival::Pass && !reversing_) speed = std::max(speed, 4.0f);
  if (kind != Arrival::Pass && c.Remaining < 0.5f) speed = 0;
  if (reversing_) speed = std::min(speed, 2.0f);
  waiting_.clear();
  if (!reversing_) {
    const float limit = SignalLimit(std::fabs(v.Speed));
    if (limit >= 0 && limit < speed) {
      speed = limit;
      if (limit < 0.05f) waiting_ = "a red light";
    }
    const float room = TurnRoomLimit(std::fabs(v.Speed));
    if (room >= 0 && room < speed) {
      speed = room;
      if (room < 0.05f) waiting_ = "room to turn";
    }
  }
  const float wanted = speed;
  bool nose = false;  // standing nose to nose with something that waits too
  if (!reversing_ && c.Remaining > 15) {
    float gap = 0;
    const GameObject* blocker = Blocker(world, *bus, std::fabs(v.Speed), gap);
    if (blocker) {
      // The same wait while the thing ahead only drops out of sight for a moment (a ray past
      // its corner): a wait that began anew each time would never run out of patience.
      // Patience runs out only while the bus stands: behind a car that drives on it follows.
      if (now - blockedAt_ > kStillBlocked || std::fabs(v.Speed) > kFollowing) {
        blockedSince_ = now;
      }
      blockedAt_ = now;
      // After a while edge on at walking pace (a car that waits for the bus may stand beside
      // its way rather than on it), but not into the thing itself.
      const bool patient = now - blockedSince_ < kPatienceSeconds;
      const bool touching = gap < kEdgingGap;
      // Until then, follow: no faster than lets the bus pull up a little short of it.
      const float follow = std::sqrt(2 * PathTracker::kBraking * std::max(0.0f, gap - kFollowGap));
      speed = touching ? 0.0f : std::min(speed, patient ? follow : kEdgingSpeed);
      nose = touching && now - blockedSince_ > 2 * kPatienceSeconds;
      waiting_ = (patient ? "" : "edging past ") + blocker->Path();
    }
  }
  Apply(world, *bus, c.Steer, speed, reversing_);

  // Pushing against something that does not give (a kerb, a post), or standing nose to nose
  // with a car that waits for the bus: back off a little and try again from there, as a
  // driver does (backing off lets the car by).
  const bool pushing = speed > 0.5f && std::fabs(v.Speed) < 0.3f;
  if (pushing) pushedAt_ = now;
  if (!pushing && now - pushedAt_ > kStillBlocked) {
    stuckSince_ = -1;
  } else if (stuckSince_ < 0) {
    stuckSince_ = now;
  }
  if (nose || (stuckSince_ >= 0 && now - stuckSince_ > kPushingSeconds && wanted > 0.5f)) {
    stuckSince_ = -1;
    blockedAt_ = -1;
    if (reversing_) {
      reversing_ = false;
      plannedAt_ = -1;
    } else {
      // Back off so the nose points away from what it met: towards the side of the corner that
      // met something (a car clipped on the inside of a turn), else away from the steering (a
      // kerb on the outside of a turn too tight).
      reversing_ = true;
      const Vector3 here = Flat(bus->GetTransform().Position());
      const Vector3 forward = Unit(bus->GetTransform().Forward());
      const Vector3 right = RightOf(forward);
      const float leftRoom = Room(world, *bus, true, -1), rightRoom = Room(world, *bus, true, 1);
      float side = c.Steer > 0.3f ? -2.0f : c.Steer < -0.3f ? 2.0f : 0.0f;
      if (std::fabs(leftRoom - rightRoom) > 0.3f) side = leftRoom < rightRoom ? -2.0f : 2.0f;
      tracker_.SetPath({here, here - forward * kBackOff + right * side}, 2.0f);
    }
    return false;
  }

  const bool standing = std::fabs(v.Speed) < 0.1f;
  if (reversing_) {
    if (c.Remaining < 0.5f && standing) {
      reversing_ = false;
      plannedAt_ = -1;
    }
    return false;
  }
  if (kind == Arrival::Stop) return c.Remaining < 1.5f && standing;
  if (bay && c.Remaining < 1.5f && standing) parker_.Start(bayPlan_);
  return false;
}

BayParker::Plan BusDriver::PlanBay(World& world, const CarController& bus, const GameObject& bay,
                                   bool reverse) {
  const BayParker::Pose pose{bay.GetTransform().Position(), Unit(bay.GetTransform().Forward())};
  std::optional<BayParker::Aisle> aisle;
  if (const RoadNetwork* network = Network(world)) {
    aisle = BayParker::FindAisle(*network, pose, reverse, bus.GetTransform().Position());
  }
  return BayParker::PlanFor(pose, reverse, aisle);
}

bool BusDriver::DriveBay(World& world, const CarController& bus) {
  BayParker::Vehicle v;
  v.Position = bus.GetTransform().Position();
  v.Forward = Unit(bus.GetTransform().Forward());
  v.Speed = bus.ForwardSpeed() / kKmh;
  v.Lock = LockAt(bus);
  v.WheelAngle = bus.SteerAngle();
  // The marks as the driver sees them turn: which of the four sensors find theirs.
  if (const auto* player = bus.Object().GetComponent<Player>()) {
    v.MarksFound = int{player->IsFL} + int{player->IsFR} + int{player->IsBL} + int{player->IsBR};
  }
  const BayParker::Command c = parker_.Step(v, world.GetTime().RealTime());
  remaining_ = parker_.Remaining();
  waiting_.clear();
  Apply(world, bus, c.Steer, c.Speed, c.Reverse);
  return false;
}

void BusDriver::FindSignals(World& world, const RoadNetwork& network,
                            const std::vector<int>& lanes) {
  const auto* controller = world.FindObjectOfType<TrafficSignalController>();
  if (!controller) return;
  for (int l : lanes) {
    const RoadNetwork::Lane& lane = network.Lanes()[static_cast<std::size_t>(l)];
    if (!network.Nodes()[static_cast<std::size_t>(lane.To)].Signals) continue;
    // The head of the approach the bus comes in on (one per road and junction).
    for (const TrafficLight* light : controller->Lights) {
      if (light->Node != lane.To || light->Road != lane.Road) continue;
      // The route may end on this lane short of its junction (a stop before the lights): a
      // line beyond the path's end is no line for the bus to stop at.
      const Vector3 line = Flat(lane.End);
      if (tracker_.DistanceFromPathAhead(line, 1e9f) > kLineOnPath) break;
      signals_.push_back({light, line, tracker_.AlongOf(line)});
      break;
    }
  }
}

float BusDriver::SignalLimit(float speed) {
  for (const Signal& s : signals_) {
    const float toLine = s.Along - (tracker_.Progress() + kAxleToNose);
    if (toLine < -0.5f) continue;
    return PathTracker::SignalSpeed(s.Light->State, toLine, speed);
  }
  return -1;
}

void BusDriver::FindRightTurns(World& world, const RoadNetwork& network,
                               const std::vector<int>& lanes) {
  for (std::size_t k = 0; k + 1 < lanes.size(); ++k) {
    const RoadNetwork::Lane& in = network.Lanes()[static_cast<std::size_t>(lanes[k])];
    const RoadNetwork::Lane& out = network.Lanes()[static_cast<std::size_t>(lanes[k + 1])];
    const RoadNetwork::Node& node = network.Nodes()[static_cast<std::size_t>(in.To)];
    // A bend's lanes run on to its node: only a junction's mouth leaves the bus a line.
    if (out.From != in.To || node.Kind != RoadNetwork::NodeKind::Junction) continue;
    if (Cross(in.Direction, out.Direction) > -kRightTurnSine) continue;
    const Vector3 line = Flat(in.End);
    if (tracker_.DistanceFromPathAhead(line, 1e9f) > kLineOnPath) continue;
    RightTurn turn{tracker_.AlongOf(line), Flat(node.Position), {}};
    for (const RoadNetwork::Lane& lane : network.Lanes()) {
      if (lane.Road == out.Road && lane.To == in.To) {
        turn.Oncoming.emplace_back(Flat(lane.End), Unit(lane.Direction));
      }
    }
    if (!turn.Oncoming.empty()) rightTurns_.push_back(std::move(turn));
  }
  if (!rightTurns_.empty()) traffic_ = world.FindObjectOfType<TrafficSystem>();
}

float BusDriver::TurnRoomLimit(float speed) const {
  if (!traffic_) return -1;
  for (const RightTurn& turn : rightTurns_) {
    const float toLine = turn.Along - (tracker_.Progress() + kAxleToNose);
    if (toLine < -0.5f) continue;
    if (toLine > kRoomLook || SwingClear(turn)) return -1;
    return PathTracker::SignalSpeed(TrafficLight::Colour::Red, toLine, speed);
  }
  return -1;
}

bool BusDriver::SwingClear(const RightTurn& turn) const {
  for (const TrafficCar* car : traffic_->Cars) {
    if (!car->Object().ActiveInHierarchy()) continue;
    const Vector3 at = Flat(car->GetTransform().Position());
    for (const auto& [end, direction] : turn.Oncoming) {
      const float before = -Dot(at - turn.Node, direction);  // short of the junction's centre
      // A car on its way there arrives while the bus is still turning.
      if (before < 0 || before > kSwingReach + car->Speed * kSwingSeconds) continue;
      if (std::fabs(Cross(direction, at - end)) < kSwingHalfWidth) return false;
    }
  }
  return true;
}

float BusDriver::Room(World& world, const CarController& bus, bool ahead, int corner) const {
  auto* physics = world.Services().Get<Physics>();
  constexpr float kLook = 4;
  if (!physics) return kLook;
  const Transform& t = bus.GetTransform();
  const Vector3 forward = Unit(t.Forward()) * (ahead ? 1.0f : -1.0f);
  const Vector3 right = RightOf(forward);
  float room = kLook;
  for (float side : {-1.0f, 0.0f, 1.0f}) {
    if (corner != 0 && side != static_cast<float>(corner)) continue;
    const Vector3 origin =
        t.Position() + forward * kHalfLength + right * (side * kHalfWidth) + Vector3{0, 1.0f, 0};
    // Straight on, and splayed out at the corners, where a turning bus meets things first.
    const Vector3 splay = Unit(forward + right * (side * 0.6f));
    for (Vector3 direction : {forward, splay}) {
      for (const RaycastHit& hit : physics->RaycastAll(origin, direction, kLook)) {
        const Collider* c = hit.HitCollider;
        if (!c || c->IsTrigger || c->Object().IsDescendantOf(bus.Object())) continue;
        room = std::min(room, hit.Distance);
      }
    }
  }
  return room;
}

void BusDriver::TurnRound(World& world, const CarController& bus, double now) {
  const Vector3 here = Flat(bus.GetTransform().Position());
  const Vector3 forward = Unit(bus.GetTransform().Forward());
  const float facing = std::acos(std::clamp(Dot(forward, turnHeading_), -1.0f, 1.0f));
  if (facing < kTurnedRound) {
    turn_ = TurnPhase::None;
    tracker_.SkipTurnAround();
    return;
  }
  const float moved = FlatLength(here - phaseFrom_);
  const bool still = std::fabs(bus.ForwardSpeed()) / kKmh < 0.3f;
  const bool stuck = still && now - phaseSince_ > kPushingSeconds;
  const float steer = turnLeft_ ? -1.0f : 1.0f;
  const bool forwards = turn_ == TurnPhase::Forward;
  Apply(world, bus, forwards ? steer : -steer, kTurnSpeed, !forwards);
  const bool leg = forwards ? (moved > 1 && Room(world, bus, true) < kTurnRoom) || stuck
                            : moved > kTurnBackLeg ||
                                  (moved > 1 && Room(world, bus, false) < kTurnRoom) || stuck;
  if (leg) {
    turn_ = forwards ? TurnPhase::Reverse : TurnPhase::Forward;
    phaseFrom_ = here;
    phaseSince_ = now;
  } else if (!still) {
    phaseSince_ = now;
  }
}

}  // namespace sb
