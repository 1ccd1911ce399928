/*
 * Turns local poses into world poses on demand, and back again. Setters store only local values
 * and mark the object and everything below it stale; the next world read goes through Refresh,
 * which brings the ancestors up to date first and keeps the result. World setters convert through
 * the parent before storing.
 */
#include "platform/engine/transform.h"

#include "platform/engine/game_object.h"

namespace sb {

Transform* Transform::Parent() const {
  GameObject* p = owner_->Parent();
  return p ? &p->GetTransform() : nullptr;
}

void Transform::Changed() {
  if (stale_) return;
  stale_ = true;
  for (const auto& child : owner_->Children()) child->GetTransform().Changed();
}

void Transform::Refresh() const {
  if (!stale_) return;
  if (const Transform* p = Parent()) {
    p->Refresh();
    // A parent at x = 10 with scale 2 and no rotation puts local x = 1 at 12.
    worldPosition_ =
        p->worldPosition_ + p->worldRotation_ * Vector3::Scale(p->worldScale_, localPosition_);
    worldRotation_ = (p->worldRotation_ * localRotation_).Normalized();
    worldScale_ = Vector3::Scale(p->worldScale_, localScale_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  stale_ = false;
}

Vector3 Transform::Position() const {
  Refresh();
  return worldPosition_;
}

void Transform::SetPosition(Vector3 position) {
  const Transform* p = Parent();
  localPosition_ = p ? p->InverseTransformPoint(position) : position;
  LocalChanged();
}

Quaternion Transform::Rotation() const {
  Refresh();
  return worldRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
  const Transform* p = Parent();
  // World is parent times local, so the parent's inverse goes on the left.
  localRotation_ = (p ? p->Rotation().Inverse() * rotation : rotation).Normalized();
  LocalChanged();
}

Vector3 Transform::LossyScale() const {
  Refresh();
  return worldScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Refresh();
  return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Refresh();
  const Vector3 s = worldScale_;
  const Vector3 v = worldRotation_.Inverse() * (world - worldPosition_);
  // An axis with zero scale cannot be undone; it gives 0 instead of infinity or NaN.
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  const Vector3 dir = target - Position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (dir.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, up));
}

}  // namespace sb
