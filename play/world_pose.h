#pragma once

#include "platform/engine/transform.h"

namespace sb {

// Puts `t` at a world pose. Under a parent at the world's origin (the town's traffic and people,
// dozens of them moved every step) the world pose is the local one, and the parent's inverse
// need not be applied; the result is the same either way.
inline void SetWorldPose(Transform& t, Vector3 position, Quaternion rotation) {
  const Transform* parent = t.Parent();
  if (!parent ||
      (parent->Position() == Vector3::Zero() && parent->Rotation() == Quaternion::Identity() &&
       parent->LossyScale() == Vector3::One())) {
    t.SetLocalPose(position, rotation);
  } else {
    t.SetPositionAndRotation(position, rotation);
  }
}

}  // namespace sb
