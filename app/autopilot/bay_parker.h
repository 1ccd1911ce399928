#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/math/vector3.h"

namespace sb {

class RoadNetwork;

// Parks the bus in a bay the way a careful driver does: lines it up on the bay's axis with a
// straight run-up, then drives in forwards or backs in, creeping until the four reversing
// sensors find the bay's marks.
//
// Where the bay opens onto an aisle across its axis (a car park), the approach is a manoeuvre:
//  * forwards in: pull past the bay along the aisle, back round on full lock with the tail
//    swinging to the far side until the nose points down the bay's axis, then drive in;
//  * backwards in: swing the nose away to the far side just before the bay until the tail
//    points down the bay's axis, then back in.
// Where the road itself leads along the bay's axis (a kerbside bay) the bus drives straight on
// into it, or, to back in, pulls past it along the axis and backs straight in.
//
// Planning is pure geometry (Plan, FindAisle); Step turns the plan into the controls wanted in
// one frame, from where the bus stands.
class BayParker {
 public:
  // A pose on the ground.
  struct Pose {
    Vector3 Position;
    Vector3 Forward;  // unit
  };
  // The lane the bus drives along past the bay's mouth.
  struct Aisle {
    Vector3 Point;      // a point on it
    Vector3 Direction;  // unit, the way the bus drives along it
  };
  enum class Approach {
    Straight,          // the road leads into the bay along its axis
    PullPastBackIn,    // along the axis past the bay, then straight back in
    PullPastAndSwing,  // past the bay, back round to the far side, then in forwards
    SwingOutBackIn,    // nose swung away to the far side, then back in
  };
  // One movement in one direction: the path of the rear axle, which is where a bus turns about.
  struct Leg {
    std::vector<Vector3> Points;
    bool Reverse = false;
  };
  struct Plan {
    Approach Kind = Approach::Straight;
    // Where the route over the roads has to bring the bus (its origin) and which way it faces
    // there; the first leg starts from it.
    Pose Entry;
    // In order; the last one runs along the bay's axis to where the bus stands parked (and goes
    // on straight beyond, so the bus can creep on until the marks agree).
    std::vector<Leg> Legs;
  };
  struct Vehicle {
    Vector3 Position;      // origin, between the axles
    Vector3 Forward;       // unit, on the ground
    float Speed = 0;       // m/s along the nose, negative rolling backwards
    float Lock = 35;       // degrees of wheel angle at full steer, at this speed
    float WheelAngle = 0;  // degrees the front wheels are turned now
    int MarksFound = 0;    // of the four reversing sensors, how many see their mark
  };
  struct Command {
    float Steer = 0;  // −1 … 1, positive to the right
    float Speed = 0;  // m/s wanted in the direction of travel
    bool Reverse = false;
  };

  // The bus: its rear axle behind the origin, the wheelbase, and how far its ends reach.
  static constexpr float kRearAxle = 2.6f;
  static constexpr float kWheelbase = 6.2f;
  static constexpr float kFrontReach = 6.25f;  // origin to front bumper
  static constexpr float kRearReach = 5.25f;   // origin to rear bumper
  // Radius the rear axle turns on in a manoeuvre: a little wider than full lock allows at a
  // crawl, so the bus keeps some steering in hand.
  static constexpr float kTurnRadius = 10;
  // Straight line driven on the bay's axis before the bus reaches the bay, at the least.
  static constexpr float kRunUp = 12;
  // Retries after a pass that the sensors did not all agree on.
  static constexpr int kTries = 4;

  // The aisle at the bay's mouth from the road network (the lane nearest the mouth, driven
  // the way that leads from `from` towards the bay); nothing when no lane comes near.
  static std::optional<Aisle> FindAisle(const RoadNetwork& network, const Pose& bay, bool reverse,
                                        Vector3 from);
  // The approach to `bay` (the pose the parked bus has) entered forwards or in `reverse`, from
  // `aisle`; without an aisle, a straight run-up along the bay's axis.
  static Plan PlanFor(const Pose& bay, bool reverse, const std::optional<Aisle>& aisle);

  // Takes up `plan` for a new bay.
  void Start(Plan plan);
  void Stop() { active_ = false; }
  bool Active() const { return active_; }
  const Plan& Current() const { return plan_; }
  // The controls for this frame. `now`: game clock seconds.
  Command Step(const Vehicle& v, double now);
  // Metres left on the current leg, for progress lines.
  float Remaining() const { return remaining_; }
  // Which leg of how many, and the try, for progress lines ("leg 2 of 3, try 1").
  std::string Status() const;

 private:
  // Starts leg `index` of the current legs.
  void BeginLeg(std::size_t index);
  // Backs out along the bay's axis from `rear` to where the run-up began and goes in again.
  void Retry(Vector3 rear);
  // The rear axle's progress along the leg (never goes back) and its distance from it.
  float Project(Vector3 rear, float& off);
  Vector3 PointAt(float along) const;

  Plan plan_;
  std::vector<Leg> legs_;  // what is left to drive, the plan's or a retry's
  std::size_t leg_ = 0;
  std::vector<float> along_;
  std::size_t segment_ = 0;
  bool active_ = false;
  int tries_ = 0;
  float remaining_ = 0;
  double stuckSince_ = -1;
  float stuckRemaining_ = 0;  // metres left on the leg when the bus last got on
  Vector3 stuckAt_;           // where its rear axle was then
};

}  // namespace sb
