/*
 * Takes a parent from the high five at the start to the walk home. Until IsWalkingToHome is set,
 * each update only turns the spine towards the child. SetToWalk starts the delayed change, after
 * which the updates step along the waypoints and finally remove the object.
 */
#include "play/parents_move.h"

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "play/object_helpers.h"
#include "play/waypoint_walk.h"

namespace sb {
namespace {

constexpr double kGoodbyeDelay = 2;
constexpr double kWalkHomeDelay = 2.5;

}  // namespace

void ParentsMove::Start() {
  SetAnimatorBool(&Object(), "HighFive", true);
  Invoke("PlayGoodbyeSoundEffect", kGoodbyeDelay, [this] { PlayGoodbyeSoundEffect(); });
}

void ParentsMove::PlayGoodbyeSoundEffect() {
  if (AudioSource* voice = Object().GetComponent<AudioSource>()) voice->Play();
}

// The parent keeps watching the child until the 2.5 delay has passed.
void ParentsMove::SetToWalk() {
  Invoke("StartWalk", kWalkHomeDelay, [this] { StartWalk(); });
}

void ParentsMove::StartWalk() {
  SetAnimatorBool(&Object(), "Walk", true);
  IsWalkingToHome = true;
}

void ParentsMove::Update() {
  if (!IsWalkingToHome) {
    // Watch the child on its way to the bus.
    if (MomSpine && ChildTarget) MomSpine->LookAt(ChildTarget->Position());
    return;
  }
  GameObject& self = Object();
  const bool walking =
      WaypointWalk::Step(GetTransform(), wayPoints, curWaypoint, target, moveDirection, velocity,
                         WaypointWalk::CurrentVelocity(self), speed);
  // Clears the last velocity, so that Apply does not carry the parent on past the end.
  if (!walking) velocity = Vector3::Zero();
  WaypointWalk::Apply(self, velocity, target, GetWorld().GetTime().DeltaTime());
  // A parent marked IsSit stays in the scene; the last check keeps destruction from being
  // requested twice.
  if (!walking && !IsSit && !self.IsDestroyRequested()) GetWorld().Destroy(self);
}

}  // namespace sb
