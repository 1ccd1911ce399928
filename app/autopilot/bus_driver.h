#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/autopilot/bay_parker.h"
#include "app/autopilot/body_colliders.h"
#include "app/autopilot/path_tracker.h"
#include "platform/math/vector3.h"

namespace sb {

class CarController;
class GameObject;
class RoadNetwork;
class TrafficLight;
class TrafficSystem;
class World;

// Drives the player's bus with its controls only (pedals, steering, gear lever), the way the
// autopilot asks: along the road network's route to a place, keeping its lane, slowing for
// bends, stopping for what stands in the way, and, at a bay, driving to where the BayParker's
// approach begins and handing the bus over to it.
class BusDriver {
 public:
  enum class Arrival {
    Stop,          // come to rest on the place (a bus stop, the school)
    Pass,          // drive through it (a checkpoint)
    Bay,           // park on it forwards, facing the way it faces
    BayInReverse,  // back into it, ending facing the way it faces
  };

  BusDriver();
  ~BusDriver();

  // Forgets the route (a new level).
  void Reset();
  // One frame's controls towards `target`. True once the bus stands on it (Stop, Bay).
  bool Drive(World& world, const GameObject& target, Arrival kind);
  // Brakes to a standstill and holds.
  void Hold(World& world);
  // Lets go of every control.
  void LetGo(World& world);
  // For progress lines: metres left on the route.
  float Remaining() const { return remaining_; }
  // What holds the bus, if anything ("waiting for Car3"), for progress lines.
  const std::string& Waiting() const { return waiting_; }

 private:
  void Plan(World& world, const CarController& bus, Vector3 to, Arrival kind, Vector3 bayForward);
  void Apply(World& world, const CarController& bus, float steer, float speed, bool reverse);
  // The moving thing in the bus's way, or null; `gap`: metres from the bumper to it.
  const GameObject* Blocker(World& world, const CarController& bus, float speed, float& gap) const;
  const RoadNetwork* Network(World& world);
  // Turning round where the path turns back on itself: forwards on full lock, and backwards on
  // the other lock whenever the nose or the tail runs out of room, until the bus faces the way
  // back.
  void TurnRound(World& world, const CarController& bus, double now);
  // Metres of room before the bus's nose (or behind its tail) to anything solid, up to a few;
  // `corner` −1 or 1 looks from the left or right corner only (of the nose, facing ahead).
  float Room(World& world, const CarController& bus, bool ahead, int corner = 0) const;
  // A bay's approach, planned from the road network's aisle at the bay's mouth.
  BayParker::Plan PlanBay(World& world, const CarController& bus, const GameObject& bay,
                          bool reverse);
  // One frame of the parker's controls, once the route has brought the bus to the approach.
  bool DriveBay(World& world, const CarController& bus);

  PathTracker tracker_;
  const GameObject* target_ = nullptr;
  Arrival kind_ = Arrival::Stop;
  Vector3 plannedTo_;
  double plannedAt_ = -1;
  float remaining_ = 0;
  std::string waiting_;
  double blockedSince_ = -1;  // the wait for what stands in the way began
  double blockedAt_ = -1;     // something last stood in the way
  double pushedAt_ = -1;      // the bus last pushed without moving
  bool reversing_ = false;    // backing off after pushing against something
  // A gate is driven through along its facing to a point this far beyond it, and the way on
  // from a gate just passed starts from there (a gate's trigger is passed before its centre).
  static constexpr float kGateRunOut = 12;
  std::optional<Vector3> runOut_;
  Vector3 runOutHeading_;
  std::optional<Vector3> carryFrom_;
  Vector3 carryHeading_;
  BayParker parker_;
  BayParker::Plan bayPlan_;
  double stuckSince_ = -1;
  // A signal on the route: the light for its approach and where its stop line is on the path.
  struct Signal {
    const TrafficLight* Light = nullptr;
    Vector3 StopLine;
    float Along = 0;
  };
  void FindSignals(World& world, const RoadNetwork& network, const std::vector<int>& lanes);
  // The speed the next light on the route allows (negative: no limit), for progress lines.
  float SignalLimit(float speed);
  std::vector<Signal> signals_;
  // A right turn on the route: the bus's nose swings over the first metres of the other lane
  // of the road it turns into, so it waits at its line while a car stands or comes there.
  struct RightTurn {
    float Along = 0;  // where its stop line is on the path
    Vector3 Node;     // the junction's centre
    // The lanes into the junction from the road it turns into: where they end, which way.
    std::vector<std::pair<Vector3, Vector3>> Oncoming;
  };
  void FindRightTurns(World& world, const RoadNetwork& network, const std::vector<int>& lanes);
  // The speed the room for the next right turn allows (negative: no limit).
  float TurnRoomLimit(float speed) const;
  bool SwingClear(const RightTurn& turn) const;
  std::vector<RightTurn> rightTurns_;
  const TrafficSystem* traffic_ = nullptr;
  enum class TurnPhase { None, Forward, Reverse };
  TurnPhase turn_ = TurnPhase::None;
  bool turnLeft_ = false;
  Vector3 turnHeading_;
  Vector3 phaseFrom_;
  double phaseSince_ = 0;
  std::unique_ptr<RoadNetwork> network_;
  bool networkLoaded_ = false;
  // A cache of what the world's bodies carry, for Blocker's rays.
  mutable BodyColliders bodies_;
};

}  // namespace sb
