/*
 * Enabling rewinds the walker; each update then counts up to the delay and steps along the path
 * until the step reports no more walking, which switches the object off. AllInside polls the
 * result for a whole group.
 */
#include "play/school_walk.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "play/object_helpers.h"
#include "play/waypoint_walk.h"

namespace sb {

void SchoolWalk::OnEnable() {
  waited_ = 0;
  curWaypoint_ = 0;
  inside_ = false;
  SetAnimatorBool(&Object(), "Walk", false);
}

void SchoolWalk::Update() {
  if (inside_ || WayPoints.empty()) return;
  waited_ += static_cast<float>(GetWorld().GetTime().DeltaTime());
  if (waited_ < Delay) return;
  GameObject& self = Object();
  SetAnimatorBool(&self, "Walk", true);
  const bool walking =
      WaypointWalk::Step(GetTransform(), WayPoints, curWaypoint_, target_, moveDirection_,
                         velocity_, WaypointWalk::CurrentVelocity(self), Speed);
  if (!walking) {
    // Through the door: gone inside.
    inside_ = true;
    // The inside_ flag is set beforehand and outlasts the switch-off, so AllInside can still count
    // this child.
    self.SetActive(false);
    return;
  }
  WaypointWalk::Apply(self, velocity_, target_, GetWorld().GetTime().DeltaTime());
}

bool SchoolWalk::AllInside(const GameObject& group) {
  for (int i = 0; i < group.ChildCount(); ++i) {
    const SchoolWalk* walk = group.Child(i)->GetComponent<SchoolWalk>();
    // A walker without waypoints never gets inside, so waiting for it would hold the group
    // forever.
    if (walk && !walk->WayPoints.empty() && !walk->Inside()) return false;
  }
  return true;
}

}  // namespace sb
