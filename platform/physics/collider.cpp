/*
 * Finds the body a collider moves with, and keeps the collider joined to the world's physics
 * service while it is enabled.
 */
#include "platform/physics/collider.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace sb {

Rigidbody* Collider::AttachedRigidbody() const {
  // Starts at the collider's own object, so a body there wins over an ancestor's; disabled bodies
  // are passed over.
  for (const GameObject* o = &Object(); o; o = o->Parent()) {
    if (Rigidbody* rb = o->GetComponentWhere<Rigidbody>(
            [](const Rigidbody& r) { return r.IsActiveAndEnabled(); }))
      return rb;
  }
  return nullptr;
}

void Collider::OnEnable() {
  registeredWith_ = GetWorld().Services().Get<Physics>();
  if (registeredWith_) registeredWith_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (registeredWith_) registeredWith_->RemoveCollider(*this);
  registeredWith_ = nullptr;
}

}  // namespace sb
