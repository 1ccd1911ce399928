#pragma once

#include <cmath>

#include "platform/math/vector3.h"

namespace sb::ground {

// The autopilot steers on the ground plane: heights only choose which deck's lanes a point
// belongs to, so its distances and directions leave out y.

inline Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}

inline float Length(Vector3 v) {
  return std::sqrt(v.x * v.x + v.z * v.z);
}

// A direction of no length faces the way a bus with no rotation faces.
inline Vector3 Unit(Vector3 v) {
  const float l = Length(v);
  return l > 0 ? Vector3{v.x / l, 0, v.z / l} : Vector3{0, 0, 1};
}

inline float Dot(Vector3 a, Vector3 b) {
  return a.x * b.x + a.z * b.z;
}

// Positive when `b` points to the left of `a`, negative to its right.
inline float Cross(Vector3 a, Vector3 b) {
  return a.x * b.z - a.z * b.x;
}

// Radians from `a` round to `b`, left turns positive.
inline float Turn(Vector3 a, Vector3 b) {
  return std::atan2(Cross(a, b), Dot(a, b));
}

// The ground direction a quarter turn to the right of `forward`.
inline Vector3 RightOf(Vector3 forward) {
  return {forward.z, 0, -forward.x};
}

}  // namespace sb::ground
