#pragma once

#include "platform/math/vector3.h"

namespace sb {

class Collider;

// Where a ray met a collider. Valid until the collider is disabled or destroyed.
struct RaycastHit {
  Collider* HitCollider = nullptr;
  Vector3 Point;
  Vector3 Normal;
  float Distance = 0;
};

}  // namespace sb
