/*
 * Moves a walker along waypoints in two halves: Step picks the frame's target and velocity and
 * advances the index, then Apply puts them on the walker. The index and vectors belong to the
 * caller.
 */
#include "play/waypoint_walk.h"

#include "platform/engine/game_object.h"
#include "platform/physics/rigidbody.h"

namespace sb {

bool WaypointWalk::Step(const Transform& self, const std::vector<Transform*>& wayPoints,
                        int& curWaypoint, Vector3& target, Vector3& moveDirection,
                        Vector3& velocity, Vector3 currentVelocity, float speed) {
  if (curWaypoint >= static_cast<int>(wayPoints.size())) return false;
  const Transform* waypoint = wayPoints[static_cast<std::size_t>(curWaypoint)];
  // A null waypoint becomes the walker's own position, so its distance is zero and it counts as
  // reached.
  target = waypoint ? waypoint->Position() : self.Position();
  moveDirection = target - self.Position();
  velocity = currentVelocity;
  const float distance = moveDirection.Magnitude();
  if (distance < kArrivalDistance) {
    // Reaching the last waypoint still returns true; the next call returns false.
    ++curWaypoint;
  } else {
    // An offset of (3, 0, 4) at speed 2 gives (1.2, 0, 1.6).
    velocity = distance < kMinimumDirection ? Vector3::Zero() : moveDirection / distance * speed;
  }
  return true;
}

Vector3 WaypointWalk::CurrentVelocity(const GameObject& walker) {
  const Rigidbody* body = walker.GetComponent<Rigidbody>();
  return body ? body->Velocity() : Vector3::Zero();
}

void WaypointWalk::Apply(GameObject& walker, Vector3 velocity, Vector3 target, double deltaTime) {
  Transform& t = walker.GetTransform();
  if (Rigidbody* body = walker.GetComponent<Rigidbody>(); body && body->IsEnabled()) {
    body->SetVelocity(velocity);
  } else {
    t.Translate(velocity * static_cast<float>(deltaTime));
  }
  t.LookAt(target);
}

}  // namespace sb
