#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/random.h"
#include "platform/math/facing.h"
#include "platform/minimap/road_network.h"
#include "play/traffic_light.h"
#include "play/traffic_turn_conflicts.h"

namespace sb {

class BoxCollider;
class Physics;
class Rigidbody;
class TrafficCar;
class TrafficSignalController;
class Transform;

// Drives the town's traffic along the road network, one fixed step at a time. The cars follow
// their lane's centre (kinematic bodies near the bus, bodiless farther off): they keep their
// distance to the car ahead, stop at red lights, take turns at junctions (a car goes only when its
// way through is clear, straight on before turning across, first come first served otherwise, and
// never into a junction it cannot leave), and stop short of the player's bus. Switching the
// system's object off switches all of them off at once.
class TrafficSystem : public Component {
 public:
  std::shared_ptr<const RoadNetwork> Network;
  std::vector<TrafficCar*> Cars;               // made by the scene builder; placed here
  TrafficSignalController* Signals = nullptr;  // none: every junction is unsignalled
  std::vector<BoxCollider*> Obstacles;         // the buses; inactive ones are ignored
  // Each car draws from a stream of its own, seeded from this and its place in Cars, so one
  // car's choices (a turn, a new place) never shift what any other car draws.
  std::uint64_t Seed = 1;
  // The height of the ground along each lane and turn, sampled with rays down once, the first
  // time a car drives there, so the cars sit on bridges and slopes; off, or without a physics,
  // they keep to their lanes' own heights.
  bool GroundRays = true;
  // The traffic lives round the player: a car farther than this from the bus is brought back
  // at least ReappearFrom from it (out of sight), so a few dozen cars fill the streets the
  // player sees. 0 spreads them over the whole network for good.
  float KeepWithin = 250;
  float ReappearFrom = 90;

  // Puts every car at a free place in a lane, clear of the buses. Runs by itself before the
  // first step; a test may call it at once.
  void PlaceCars();
  // One step of `dt` seconds (FixedUpdate calls it).
  void Step(float dt);
  TrafficLight::Colour LightFor(int node, int road) const;
  // Where a car's centre is on its lane or turn, and which way it faces there.
  Vector3 PositionOf(const TrafficCar& car) const;
  // Every car's state, one line each (where it is, its speed, how long it has stood, the way
  // through a junction it holds or waits for, its light), then the cars holding each junction:
  // what a failing test prints to show why a car was stuck.
  std::string Describe() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  // What a probe of a car's path for the buses was made from.
  struct ProbeKey {
    float Along = 0;
    float Lookahead = 0;
    Vector3 Position;
    int Lane = -1;
    int Turn = -1;
    bool OnTurn = false;
  };
  struct Car {
    TrafficCar* View = nullptr;
    Transform* Pose = nullptr;
    Rigidbody* Body = nullptr;  // on only while near a bus (Solid)
    BoxCollider* Box = nullptr;
    bool Solid = true;
    float SpeedFactor = 1;
    bool Granted = false;  // may drive through the junction at its lane's end
    // Seconds standing while its light lets it go (the red light's time does not count: every
    // car at a red light waits, none of them for another's right of way).
    float HeldFor = 0;
    int BoxNode = -1;  // the junction it holds a way through
    int BoxTurn = -1;  // that way: its tail may sweep the junction after it is on the lane out
    float NewSpeed = 0;
    bool Posed = false;  // its transform holds Position and Heading
    Vector3 Position;    // where Pose last put it
    Vector3 Heading{0, 0, 1};
    Facing Turned;               // the rotation of the last heading
    bool LocalPosed = false;     // its transform's local pose is Position and Turned's rotation
    int Listed = -1;             // the list it was sorted into (ListKey)
    bool Unsorted = false;       // listed last on its lane by a new place, out of the cars' order
    ProbeKey Probed;             // its last probe for the buses standing, made when
    std::uint64_t ProbedAt = 0;  // busesMoved_ was this less one (0: none)
    float ProbedGap = 0;
    int LevelSegment = -1;  // the level lane or turn (ListKey) whose ground height it holds
    float LevelHeight = 0;
  };
  struct Footprint {
    Vector3 Centre;
    Vector3 Right;
    Vector3 Forward;
    float HalfWidth;
    float HalfLength;
  };
  struct Approach {
    int Car;
    float FrontToEnd;
  };

  void Prepare();
  // Whether every car is under one parent_, looked at again when the world's hierarchy changes.
  void FindSharedParent();
  void GatherBuses();
  void Sort();
  // Which of onLane_ and onTurn_ lists the car: its lane, the lanes' count plus its turn, or -1
  // off the road.
  int ListKey(const TrafficCar& car) const;
  std::vector<int>& ListOf(int key);
  void Relist(int i, int key);
  // A car listed under `key` (when a turn) counted in or out of turningFrom_.
  void CountTurning(int key, int change);
  void Plan(int i, float dt);
  void Move(int i, float dt);
  void Pose(int i);
  bool TryEnter(int i, float frontToEnd);
  bool FirstInLine(int i) const;
  bool MayGo(int i, float frontToEnd) const;
  bool ExitHasRoom(int i) const;
  bool BoxClearFor(int i, int node) const;
  // Whether car `a` on turn `aTurn` and car `b` on `bTurn` (at the same node) may not share it.
  bool Clash(int a, int aTurn, int b, int bTurn) const;
  bool Outranks(int a, float aFront, int b, float bFront) const;
  float LeaderGap(int i, float& leaderSpeed) const;
  static bool Inside(const Footprint& f, Vector3 p, float margin);
  static bool Overlap(const Footprint& a, const Footprint& b);
  static float Reach(const Footprint& f, float margin);
  Footprint FootprintOf(int i, float grow) const;
  float ProbeGap(int i, float lookahead, const std::vector<Footprint>& obstacles) const;
  // ProbeGap's look along the path, for a car near one of `obstacles`.
  float ProbePath(int i, float lookahead, const std::vector<Footprint>& obstacles) const;
  // ProbeGap for the buses of a car at a standstill, kept from the step before while nothing it
  // depends on has moved.
  float StandingBusGap(int i, float lookahead);
  bool SweepClear(int i, int node) const;
  bool OnBus(Vector3 p, float margin) const;
  std::optional<Vector3> PathPoint(int i, float ahead, Vector3* direction = nullptr) const;
  float SegmentLength(const TrafficCar& car) const;
  // The point `s` metres along a turn's path, and the direction of the piece it is on.
  Vector3 TurnPoint(int turn, float s, Vector3* direction) const;
  // A turn on from `lane`, drawn from car `i`'s stream; a way into a dead end only when there is
  // no other.
  int PickTurn(int i, int lane);
  // Whether `lane` leads only into a dead end (a car park's driveway, a street that stops at
  // the river), where a car could do nothing but turn round.
  bool LeadsIntoDeadEnd(int lane) const;
  // Whether `lane` runs to or from a bend, where a long vehicle keeps out when it can.
  bool IntoBends(int lane) const;
  // Places the car in a free lane between `nearest` and `farthest` metres from a bus (anywhere
  // when there is none); false, and the car hidden, when no place is free.
  bool Respawn(int i, float nearest, float farthest);
  float Reach() const;
  void Release(int i);
  // The ground's height under a car on its lane or turn (`at` is where it is on the lane's own
  // line).
  float GroundAt(Car& c, Vector3 at);
  // GroundAt from the samples of its lane or turn (`segment`, ListKey), made first if need be.
  float GroundAlong(Car& c, int segment);
  std::vector<float> SampleGround(const std::vector<Vector3>& points) const;
  void BeSolid(int i, bool solid);
  // Flat metres to the nearest bus; 0 when there is none.
  float ToBus(Vector3 p) const;
  bool IsStraight(int turn) const;

  std::vector<Car> cars_;
  // By car: its own stream of draws (its speed, its turns, its new places), kept apart from the
  // cars' state the step reads, which it would spread over many times the memory.
  std::vector<Random> draws_;
  std::vector<std::vector<int>> onLane_;  // cars by lane, then by turn
  std::vector<std::vector<int>> onTurn_;
  std::vector<bool> deadEnd_;  // by lane: LeadsIntoDeadEnd
  std::vector<bool> spur_;     // by road: on the way into a dead end, where no car is placed
  // The ground's height every kGroundSpacing along each lane and turn; empty until a car
  // first drives there.
  std::vector<std::vector<float>> laneGround_, turnGround_;
  // By turn: the flat length of each piece of its path; empty until a car is first there.
  mutable std::vector<std::vector<float>> turnPieces_;
  std::vector<std::vector<int>> inBox_;             // cars holding a way through each node
  std::vector<std::vector<Approach>> approaching_;  // waiting or arriving cars, by node
  std::vector<int> usedNodes_;                      // the nodes whose approaching_ may hold a car
  std::vector<int> laneHead_;     // by lane, while sorting: its first car waiting, or -1
  std::vector<int> headLanes_;    // the lanes with one
  std::vector<int> turningFrom_;  // by lane: the cars listed on the turns out of it
  std::vector<Footprint> buses_;
  std::vector<Footprint> lastBuses_;  // as gathered the time before
  std::uint64_t busesMoved_ = 0;      // counts the gatherings that found the buses moved
  std::vector<Footprint> scratch_;
  std::unique_ptr<TrafficTurnConflicts> conflicts_;
  std::shared_ptr<const RoadNetwork> preparedFor_;
  const Transform* parent_ = nullptr;
  bool sharedParent_ = false;  // every car is under parent_, at the hierarchy version below
  std::uint64_t parentsSeen_ = ~std::uint64_t{0};
  // While the cars move in a step: their world poses are their local ones (parent_ is at the
  // world's origin).
  bool localPoses_ = false;
  Physics* physics_ = nullptr;
  std::uint64_t steps_ = 0;
  bool placed_ = false;
};

}  // namespace sb
