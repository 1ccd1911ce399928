#pragma once

#include "platform/physics/collider.h"

namespace sb {

// A capsule along one local axis; `Height` is the full length, caps included.
class CapsuleCollider : public Collider {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };

  float Radius = 0.5f;
  float Height = 2.0f;
  Axis Direction = Axis::Y;

  Shape GetShape() const override { return Shape::Capsule; }
};

}  // namespace sb
