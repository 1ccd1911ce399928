#pragma once

#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace sb {

class GameObject;

// Where a scene object is. Kept as a local pose relative to the parent; world values are
// derived through the parent chain and kept until this object's or an ancestor's pose or parent
// changes, so reading them costs nothing on a still object however deep it sits.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& Object() const { return *owner_; }
  Transform* Parent() const;

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    LocalChanged();
  }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q.Normalized();
    LocalChanged();
  }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    LocalChanged();
  }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) {
    localRotation_ = Quaternion::Euler(e);
    LocalChanged();
  }
  void SetLocalPose(Vector3 position, Quaternion rotation) {
    localPosition_ = position;
    SetLocalRotation(rotation);
  }
  // Called by the object when its parent changes.
  void ParentChanged() { LocalChanged(); }
  // Counts the changes of the local pose, local scale and parent: while it reads the same, none
  // of them has changed (a change may leave the values as they were). Lets a service that keeps
  // many still objects tell at a glance which of them were touched.
  std::uint64_t LocalVersion() const { return localVersion_; }

  Vector3 Position() const;
  void SetPosition(Vector3 p);
  Quaternion Rotation() const;
  void SetRotation(Quaternion q);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
  }
  Vector3 LossyScale() const;

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }

  // Turns the forward axis towards a point.
  void LookAt(Vector3 target, Vector3 up = Vector3::Up());
  void Translate(Vector3 delta) { SetPosition(Position() + delta); }
  void Rotate(Vector3 eulerDegrees) {
    SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees));
  }

 private:
  // Marks the world pose of this object and everything below it as out of date. An object whose
  // pose is up to date always has an up-to-date parent (Refresh works from the root down), so
  // the walk stops at the first object that is already out of date.
  void Changed();
  void LocalChanged() {
    ++localVersion_;
    Changed();
  }
  void Refresh() const;

  GameObject* owner_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  std::uint64_t localVersion_ = 0;
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_ = Vector3::One();
  mutable bool stale_ = true;
};

}  // namespace sb
