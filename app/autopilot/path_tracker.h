#pragma once

#include <vector>

#include "platform/math/vector3.h"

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
  };

  // `cruise`: m/s on straight road; the path's end is a place to stop.
  void SetPath(std::vector<Vector3> points, float cruise);
  const std::vector<Vector3>& Path() const { return points_; }
  bool Empty() const { return points_.size() < 2; }
  Command Track(const Vehicle& v);

  static constexpr float kLateralAcceleration = 1.6f;  // m/s² in bends
  static constexpr float kBraking = 2.2f;              // m/s² planned deceleration

 private:
  // The point `distance` metres along the path from its start (beyond the end: straight on).
  Vector3 PointAt(float distance) const;
  float Project(Vector3 p, float& offPath);

  std::vector<Vector3> points_;
  std::vector<float> along_;      // distance from the start to each point
  std::vector<float> bendSpeed_;  // m/s allowed at each point
  float cruise_ = 10;
  std::size_t segment_ = 0;  // progress, never goes back
};

}  // namespace sb
