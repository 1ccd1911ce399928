/*
 * Gathers the game's velocity and impulse requests until TakeRequests hands them over and clears
 * them, and keeps the body joined to the physics service while enabled.
 */
#include "platform/physics/rigidbody.h"

#include "platform/engine/world.h"
#include "platform/physics/physics.h"

namespace sb {

void Rigidbody::SetVelocity(Vector3 v) {
  velocity_ = v;
  requests_.SetVelocity = true;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  angularVelocity_ = w;
  requests_.SetAngularVelocity = true;
}

// Impulses add up until taken, whereas a later velocity replaces an earlier one.
void Rigidbody::AddImpulse(Vector3 impulse) {
  requests_.Impulse += impulse;
}

Rigidbody::Requests Rigidbody::TakeRequests() {
  Requests r = requests_;
  requests_ = {};
  return r;
}

void Rigidbody::OnEnable() {
  registeredWith_ = GetWorld().Services().Get<Physics>();
  if (registeredWith_) registeredWith_->AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
  if (registeredWith_) registeredWith_->RemoveRigidbody(*this);
  registeredWith_ = nullptr;
}

}  // namespace sb
