#include "play/water_splash.h"

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"

namespace sb {

void WaterSplash::OnTriggerEnter(Collider& other) {
  const Rigidbody* body = other.AttachedRigidbody();
  const GameObject& vehicle = body ? body->Object() : other.Object();
  if (!vehicle.CompareTag("Player") || !Splash) return;
  // Where the bus is, on the surface, seen in the water's own frame.
  const Transform& water = GetTransform();
  Vector3 at = water.InverseTransformPoint(vehicle.GetTransform().Position());
  at.y = SurfaceHeight;
  Splash->GetTransform().SetPosition(water.TransformPoint(at));
  Splash->GetTransform().SetRotation(vehicle.GetTransform().Rotation());
  Splash->Play();
  ++splashes_;
}

}  // namespace sb
