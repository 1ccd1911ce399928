#pragma once

#include <array>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace sb {

// A 4 × 4 transform, column-major (the layout GL reads), for composing model, view and
// projection matrices on the CPU.
struct Matrix4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4 Identity() { return {}; }
  static Matrix4 Translation(Vector3 t);
  // Rotation and translation with a scale along each rotated axis.
  static Matrix4 TRS(Vector3 position, const Quaternion& rotation, Vector3 scale);
  // A right-handed view looking along the transform's forward (+Z of the world becomes GL's −Z).
  static Matrix4 LookAlong(Vector3 eye, Vector3 forward, Vector3 up);
  static Matrix4 Perspective(float fovDegrees, float aspect, float nearClip, float farClip);
  static Matrix4 Orthographic(float halfWidth, float halfHeight, float nearClip, float farClip);

  Matrix4 operator*(const Matrix4& o) const;
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const;
  Vector3 Column(int i) const { return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2]}; }
  const float* Data() const { return m.data(); }
};

}  // namespace sb
