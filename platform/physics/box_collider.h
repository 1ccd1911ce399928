#pragma once

#include "platform/physics/collider.h"

namespace sb {

// A box of `Size` (full edge lengths, in the object's local axes) around `Center`.
class BoxCollider : public Collider {
 public:
  Vector3 Size = Vector3::One();

  Shape GetShape() const override { return Shape::Box; }
};

}  // namespace sb
