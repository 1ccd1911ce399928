/*
 * Derives six clip planes from a matrix once, then tests spheres against them; a sphere is refused
 * only when wholly beyond one plane.
 */
#include "platform/render/frustum.h"

namespace sb {

Frustum::Frustum(const Matrix4& vp) {
  const auto& m = vp.m;
  // Rows of the matrix (GL's column-major layout), combined as clip-space planes.
  auto row = [&m](int r) { return std::array<float, 4>{m[r], m[4 + r], m[8 + r], m[12 + r]}; };
  const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // A clip-space point is inside while -w <= x <= w; w + x >= 0 is row 3 plus row 0, and the other
  // planes follow alike.
  const std::array<std::array<float, 4>, 6> raw{{
      {r3[0] + r0[0], r3[1] + r0[1], r3[2] + r0[2], r3[3] + r0[3]},
      {r3[0] - r0[0], r3[1] - r0[1], r3[2] - r0[2], r3[3] - r0[3]},
      {r3[0] + r1[0], r3[1] + r1[1], r3[2] + r1[2], r3[3] + r1[3]},
      {r3[0] - r1[0], r3[1] - r1[1], r3[2] - r1[2], r3[3] - r1[3]},
      {r3[0] + r2[0], r3[1] + r2[1], r3[2] + r2[2], r3[3] + r2[3]},
      {r3[0] - r2[0], r3[1] - r2[1], r3[2] - r2[2], r3[3] - r2[3]},
  }};
  for (std::size_t i = 0; i < 6; ++i) {
    const Vector3 n{raw[i][0], raw[i][1], raw[i][2]};
    const float len = n.Magnitude();
    // Dividing normal and offset by the same length makes the sphere test a true distance,
    // comparable with a radius.
    planes_[i] = {n / (len > 0 ? len : 1), raw[i][3] / (len > 0 ? len : 1)};
  }
}

bool Frustum::SeesSphere(Vector3 centre, float radius) const {
  for (const Plane& p : planes_) {
    if (Vector3::Dot(p.Normal, centre) + p.Distance < -radius) return false;
  }
  return true;
}

}  // namespace sb
