#pragma once

#include <vector>

#include "platform/engine/transform.h"
#include "platform/math/vector3.h"

namespace sb {

class GameObject;

// One frame of walking a path of waypoints, shared by children and parents. A waypoint
// closer than kArrivalDistance counts as reached; the velocity already given stays in force
// for that frame. Returns false once the last waypoint has been passed.
struct WaypointWalk {
  static constexpr float kArrivalDistance = 1.0f;
  static constexpr float kMinimumDirection = 0.00001f;

  static bool Step(const Transform& self, const std::vector<Transform*>& wayPoints,
                   int& curWaypoint, Vector3& target, Vector3& moveDirection, Vector3& velocity,
                   Vector3 currentVelocity, float speed);

  // The walker's own body velocity (zero without one).
  static Vector3 CurrentVelocity(const GameObject& walker);
  // Gives the body the velocity (or, without a body, moves the object by it) and faces the
  // target.
  static void Apply(GameObject& walker, Vector3 velocity, Vector3 target, double deltaTime);
};

}  // namespace sb
