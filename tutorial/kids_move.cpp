#include "tutorial/kids_move.h"

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "play/passenger_move.h"
#include "play/waypoint_walk.h"
#include "tutorial/tutorial.h"
#include "tutorial/tutorial_player.h"

namespace sb {
namespace {

TutorialPlayer* Bus(World& world) {
  const Tutorial* tutorial = Tutorial::Instance(world);
  return tutorial ? tutorial->Player : nullptr;
}

}  // namespace

void KidsMove::Start() {
  const TutorialPlayer* bus = Bus(GetWorld());
  // The children share the play scene's walker table: one boarding path per name.
  const int index = PassengerMove::BoardingPathIndex(Object().Name());
  if (bus && index >= 0 && index < static_cast<int>(bus->GroundToBusWaypoints.size())) {
    wayPointsObject = bus->GroundToBusWaypoints[static_cast<std::size_t>(index)];
  }
  if (!wayPointsObject) {
    Log::Warning("KidsMove: no path for " + Object().Name());
    return;
  }
  numberOfWaypoints = wayPointsObject->ChildCount();
  wayPoints.clear();
  for (int i = 0; i < numberOfWaypoints; ++i)
    wayPoints.push_back(&wayPointsObject->Child(i)->GetTransform());
}

void KidsMove::Update() {
  GameObject& self = Object();
  const bool walking =
      WaypointWalk::Step(GetTransform(), wayPoints, curWaypoint, target, moveDirection, velocity,
                         WaypointWalk::CurrentVelocity(self), speed);
  if (!walking) velocity = Vector3::Zero();
  WaypointWalk::Apply(self, velocity, target, GetWorld().GetTime().DeltaTime());
  if (walking || IsSit) return;
  IsSit = true;
  TutorialPlayer* bus = Bus(GetWorld());
  if (bus) ++bus->NumberOfKidsPicked;
  SitDown(bus);
}

void KidsMove::SitDown(TutorialPlayer* bus) {
  GameObject& self = Object();
  if (Animator* animator = self.GetComponent<Animator>()) animator->SetBool("Sit", true);
  if (curWaypoint > 0 && curWaypoint <= static_cast<int>(wayPoints.size()) &&
      wayPoints[static_cast<std::size_t>(curWaypoint - 1)]) {
    // The last waypoint is the seat; riding on it keeps the child in the moving bus.
    Transform& seat = *wayPoints[static_cast<std::size_t>(curWaypoint - 1)];
    self.GetTransform().SetPositionAndRotation(seat.Position(), seat.Rotation());
    self.SetParent(&seat.Object());
  } else {
    // Counted all the same, so the bus is not kept waiting for a child who cannot walk.
    Log::Warning("KidsMove: " + self.Name() + " has no seat and stays where it is");
  }
  Log::Info("InBus");
  if (bus && bus->NumberOfKidsPicked == bus->NumberOfKidsToPick) {
    bus->ActiveBusControls();
    Log::Info("ActiveBus");
  }
  GetWorld().Destroy(*this);
}

}  // namespace sb
