#pragma once

#include "platform/engine/transform.h"

namespace sb {

// Whether a child of `parent` has its local pose for its world pose: no parent, or one at the
// world's origin, unturned and unscaled (the town's traffic and people, dozens of them moved every
// step, are under such a parent, so the parent's inverse need not be applied).
inline bool AtWorldOrigin(const Transform* parent) {
  return !parent ||
         (parent->Position() == Vector3::Zero() && parent->Rotation() == Quaternion::Identity() &&
          parent->LossyScale() == Vector3::One());
}

// Puts `t` at a world pose; the result is the same either way.
inline void SetWorldPose(Transform& t, Vector3 position, Quaternion rotation) {
  if (AtWorldOrigin(t.Parent())) {
    t.SetLocalPose(position, rotation);
  } else {
    t.SetPositionAndRotation(position, rotation);
  }
}

}  // namespace sb
