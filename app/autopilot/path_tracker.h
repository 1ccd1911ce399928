#pragma once

#include <vector>

#include "platform/math/vector3.h"
#include "play/traffic_light.h"

namespace sb {

// Pure pursuit along a polyline on the ground: steers the rear axle towards the point one
// look-ahead distance further along the path, and plans the speed so the bus slows before
// bends and comes to rest at the path's end.
class PathTracker {
 public:
  struct Vehicle {
    Vector3 Position;  // the body's centre
    Vector3 Forward;   // unit, on the ground
    float Speed = 0;   // m/s along the direction of travel
    float Lock = 35;   // degrees of wheel angle at full steer, at this speed
    float Wheelbase = 6;
    bool Reverse = false;
  };
  struct Command {
    float Steer = 0;      // −1 … 1, positive to the right
    float Speed = 0;      // m/s wanted now
    float Remaining = 0;  // metres along the path to its end
    float OffPath = 0;    // metres from the path
    // The next place where the path turns back on itself (a dead end, a car park's aisle):
    // metres to where the turn starts, which way it goes and the heading after it.
    float ToTurnAround = -1;  // negative: none ahead
    bool TurnLeft = false;
    Vector3 TurnHeading;
  };

  // `cruise`: m/s on straight road; the path's end is a place to stop. `turningRadius`: the
  // tightest circle the bus drives (0: take corners as they are).
  void SetPath(std::vector<Vector3> points, float cruise, float turningRadius = 0);
  const std::vector<Vector3>& Path() const { return points_; }
  bool Empty() const { return points_.size() < 2; }
  Command Track(const Vehicle& v);
  // Metres along the path from its start to the point of it nearest `p`.
  float AlongOf(Vector3 p) const;
  // Metres along the path from its start to where the rear axle was at the last Track.
  float Progress() const { return progress_; }
  // The speed a light allows a bus `toStopLine` metres (its nose) before the stop line, going
  // `speed` m/s: none on red, nor on amber while it can still stop in comfort; on green, or
  // on amber too close to stop, no limit (a negative number).
  static float SignalSpeed(TrafficLight::Colour light, float toStopLine, float speed);
  // Metres from `p` to the stretch of path from the progress made to `ahead` metres on.
  float DistanceFromPathAhead(Vector3 p, float ahead) const;
  // The bus has turned round by a manoeuvre of its own: follow on from the path's way back.
  void SkipTurnAround();

  static constexpr float kLateralAcceleration = 1.6f;  // m/s² in bends
  static constexpr float kBraking = 2.2f;              // m/s² planned deceleration
  // A turn of this much within kTurnAroundSpan metres is more than a bus can make in one go.
  static constexpr float kTurnAroundAngle = 2.6f;  // radians, about 150°
  static constexpr float kTurnAroundSpan = 20;

  // Corners tighter than the bus's turning circle become that circle, touching the same
  // straight lanes before and after: the bus swings wide into the corner instead of running
  // its nose into the other lane or its rear wheels over the kerb.
  static std::vector<Vector3> FitCorners(const std::vector<Vector3>& points, float radius);

 private:
  // The point `distance` metres along the path from its start (beyond the end: straight on).
  Vector3 PointAt(float distance) const;
  float Project(Vector3 p, float& offPath);
  void FindTurnArounds();

  struct TurnAround {
    float Start = 0;  // along the path
    float End = 0;
    bool Left = false;
    Vector3 Heading;    // unit, leaving it
    bool Done = false;  // the bus has turned round for it
  };

  std::vector<Vector3> points_;
  std::vector<float> along_;      // distance from the start to each point
  std::vector<float> bendSpeed_;  // m/s allowed at each point
  float cruise_ = 10;
  std::vector<TurnAround> turnArounds_;
  std::size_t segment_ = 0;  // progress, never goes back
  float progress_ = 0;
};

}  // namespace sb
