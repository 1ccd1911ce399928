/*
 * Makes, blends and takes apart rotations held as unit quaternions. Angles come in and go out in
 * degrees and are turned into radians only around the trigonometry. Products act from right to
 * left, which fixes the axis order that Euler() builds and EulerAngles() undoes. A quaternion and
 * its negation are the same rotation, so Slerp and Angle both allow for either sign.
 */
#include "platform/math/quaternion.h"

#include <algorithm>
#include <numbers>

namespace sb {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  // The axis may have any length above Vector3's zero threshold; 90 degrees about Y gives (0,
  // 0.707, 0, 0.707).
  const Vector3 n = axis.Normalized();
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float pitch, float yaw, float roll) {
  return AngleAxis(yaw, Vector3::Up()) * AngleAxis(pitch, Vector3::Right()) *
         AngleAxis(roll, Vector3::Forward());
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  // Normalized() returns zero for a direction too short to use, which leaves nothing to look
  // along.
  if (f.SqrMagnitude() < 1e-12f) return Identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.SqrMagnitude() < 1e-12f) r = Vector3::Cross(Vector3::Forward(), f);  // looking straight up/down
  r = r.Normalized();
  const Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f, converted to a quaternion.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  Quaternion q;
  // Each branch divides by four times the component it takes from the square root, so the cases
  // pick one that is well away from zero. Facing -Z with Y up has diagonal -1, 1, -1 and trace -1:
  // the m11 branch gives s = 4 and q = (0, 1, 0, 0), a half turn about Y.
  const float trace = m00 + m11 + m22;
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::Normalized() const {
  const float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-9f) return Identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // Flipping one end keeps the rotation it stands for but makes the blend take the shorter way
  // round.
  if (cosom < 0) {
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float s0 = 1 - t, s1 = t;
  // Nearly equal rotations keep the linear weights, since sinom would be close to zero; this also
  // keeps a cosom rounded above 1 out of acos.
  if (cosom < 0.9995f) {
    const float omega = std::acos(cosom);
    const float sinom = std::sin(omega);
    s0 = std::sin((1 - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  }
  return Quaternion{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z,
                    s0 * a.w + s1 * b.w}
      .Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The dot product is the cosine of half the angle between them, and the cap stops rounding from
  // making acos return NaN.
  const float d = std::min(std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle < 1e-4f) return to;
  // Turns the step into a share of the whole angle: 30 of 90 degrees gives t = 1/3. The early
  // return above avoids dividing by zero.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of Euler(): yaw about Y, then pitch about X, then roll about Z.
  const Vector3 f = *this * Vector3::Forward();
  const Vector3 u = *this * Vector3::Up();
  // A positive pitch tips forward downwards, hence the minus; the clamp keeps rounding out of
  // asin's invalid range.
  const float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f)) * kRadToDeg;
  const float yaw = std::atan2(f.x, f.z) * kRadToDeg;
  // Roll is the turn of the real up vector within the frame that has this pitch and yaw but no
  // roll. Looking straight up or down, where yaw is not determined, roll takes up whatever yaw
  // leaves over.
  const Quaternion noRoll = Euler(pitch, yaw, 0);
  const Vector3 u0 = noRoll * Vector3::Up();
  const Vector3 r0 = noRoll * Vector3::Right();
  const float roll = std::atan2(-Vector3::Dot(u, r0), Vector3::Dot(u, u0)) * kRadToDeg;
  // Negative angles move up a full turn, so -30 becomes 330.
  auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
  return {wrap(pitch), wrap(yaw), wrap(roll)};
}

}  // namespace sb
