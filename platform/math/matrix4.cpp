/*
 * Builds and applies column-major 4 × 4 transforms, where m[column * 4 + row] is an element and
 * m[12] to m[14] hold the translation. The factories make model, view and projection matrices, and
 * operator* chains them so that the right-hand one acts first. The transform methods use the upper
 * three rows and do not divide by w, so they suit model and view matrices, not perspective ones.
 */
#include "platform/math/matrix4.h"

#include <cmath>
#include <numbers>

namespace sb {

Matrix4 Matrix4::Translation(Vector3 t) {
  Matrix4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Matrix4 Matrix4::TRS(Vector3 position, const Quaternion& rotation, Vector3 scale) {
  // Each column is a rotated axis times its own scale, so a point is scaled first, then rotated,
  // then moved.
  const Vector3 x = rotation * Vector3::Right() * scale.x;
  const Vector3 y = rotation * Vector3::Up() * scale.y;
  const Vector3 z = rotation * Vector3::Forward() * scale.z;
  return {{x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y, position.z,
           1}};
}

Matrix4 Matrix4::LookAlong(Vector3 eye, Vector3 forward, Vector3 up) {
  const Vector3 f = forward.Normalized();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  // An `up` parallel to f makes the cross product zero, so world forward stands in: f = (0, 1, 0)
  // gives r = (-1, 0, 0) and u = (0, 0, 1).
  if (r.SqrMagnitude() < 1e-12f) r = Vector3::Cross(Vector3::Forward(), f).Normalized();
  const Vector3 u = Vector3::Cross(f, r);
  // The world's X stays right on screen: GL looks down −Z, so the view mirrors the forward axis.
  return {{r.x, u.x, -f.x, 0, r.y, u.y, -f.y, 0, r.z, u.z, -f.z, 0, -Vector3::Dot(r, eye),
           -Vector3::Dot(u, eye), Vector3::Dot(f, eye), 1}};
}

Matrix4 Matrix4::Perspective(float fovDegrees, float aspect, float nearClip, float farClip) {
  // Dividing by 360 rather than 180 takes half the angle: 90 degrees gives tan 45° = 1, so f = 1.
  const float f = 1.0f / std::tan(fovDegrees * std::numbers::pi_v<float> / 360.0f);
  // The -1 puts -z into w for the perspective divide. With clips 1 and 3 the depth terms are -2
  // and -3: z = -1 gives -1 / 1 and z = -3 gives 3 / 3, the ends of GL's depth range.
  return {{f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (farClip + nearClip) / (nearClip - farClip), -1,
           0, 0, 2 * farClip * nearClip / (nearClip - farClip), 0}};
}

Matrix4 Matrix4::Orthographic(float halfWidth, float halfHeight, float nearClip, float farClip) {
  return {{1 / halfWidth, 0, 0, 0, 0, 1 / halfHeight, 0, 0, 0, 0, -2 / (farClip - nearClip), 0, 0,
           0, -(farClip + nearClip) / (farClip - nearClip), 1}};
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  }
  return r;
}

Vector3 Matrix4::TransformPoint(Vector3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
          m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation column but keeps any scale, so the result may need normalizing.
Vector3 Matrix4::TransformDirection(Vector3 d) const {
  return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
          m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

}  // namespace sb
