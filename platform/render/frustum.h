#pragma once

#include <array>

#include "platform/math/matrix4.h"
#include "platform/math/vector3.h"

namespace sb {

// The six planes of a view-projection, for throwing away what cannot be seen before it costs a
// draw.
class Frustum {
 public:
  explicit Frustum(const Matrix4& viewProjection);
  bool SeesSphere(Vector3 centre, float radius) const;

 private:
  struct Plane {
    Vector3 Normal;
    float Distance = 0;
  };
  std::array<Plane, 6> planes_;
};

}  // namespace sb
