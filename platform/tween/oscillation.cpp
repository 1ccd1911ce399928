/*
 * Builds a list of offsets once, when a shake or punch starts, and afterwards only interpolates
 * along it. Both builders take their length from the same count and append a zero point last.
 * Random numbers are drawn only while a shake is built, so sampling is repeatable and may be done
 * in any order.
 */
#include "platform/tween/oscillation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/random.h"
#include "platform/math/quaternion.h"

namespace sb {
namespace {

// An even z with an even angle spreads directions evenly over the sphere; the max keeps rounding
// from giving sqrt a negative.
Vector3 RandomDirection(Random& random) {
  const float z = random.Range(-1.0f, 1.0f);
  const float angle = random.Range(0.0f, 2 * std::numbers::pi_v<float>);
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

// Straight back from `previous`, turned by up to `randomness` degrees about a random axis.
Vector3 TurnBack(Vector3 previous, float randomness, Random& random) {
  // The cross product makes the axis perpendicular to the previous direction, so the whole angle
  // counts as deviation. It vanishes when the two are parallel, hence the fallbacks.
  Vector3 axis = Vector3::Cross(previous, RandomDirection(random));
  if (axis.SqrMagnitude() < 1e-8f) axis = Vector3::Cross(previous, Vector3::Up());
  if (axis.SqrMagnitude() < 1e-8f) axis = Vector3::Right();
  const float angle = random.Range(-randomness, randomness);
  return Quaternion::AngleAxis(angle, axis.Normalized()) * -previous;
}

}  // namespace

int Oscillation::PointCount(double duration, int vibrato) {
  const double n = std::isfinite(duration) ? std::max(0.0, duration) * std::max(0, vibrato) : 0;
  // At least 2 points keep the divisor n - 1 above zero; 0.5 s at vibrato 10 gives 5.
  return static_cast<int>(std::clamp(n, 2.0, 10000.0));
}

Oscillation Oscillation::Shake(double duration, Vector3 strength, int vibrato, float randomness,
                               bool fadeOut, Random& random) {
  Oscillation o;
  const int n = PointCount(duration, vibrato);
  randomness = std::isfinite(randomness) ? std::clamp(randomness, 0.0f, 180.0f) : 0.0f;
  o.points_.reserve(static_cast<std::size_t>(n));
  Vector3 direction = RandomDirection(random);
  for (int i = 0; i < n - 1; ++i) {
    if (i > 0) direction = TurnBack(direction, randomness, random);
    const float decay = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(n - 1) : 1;
    o.points_.push_back(Vector3::Scale(direction, strength) * decay);
  }
  o.points_.push_back(Vector3::Zero());
  return o;
}

Oscillation Oscillation::Punch(Vector3 punch, double duration, int vibrato, float elasticity) {
  Oscillation o;
  const int n = PointCount(duration, vibrato);
  elasticity = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 0.0f;
  o.points_.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n - 1; ++i) {
    const float decay = 1 - static_cast<float>(i) / static_cast<float>(n - 1);
    // With 5 points and elasticity 0.5 the factors are 1, -0.375, 0.5, -0.125, then the closing 0.
    const float side = i % 2 == 0 ? 1 : -elasticity;
    o.points_.push_back(punch * (decay * side));
  }
  o.points_.push_back(Vector3::Zero());
  return o;
}

Vector3 Oscillation::Sample(float t) const {
  if (points_.empty()) return Vector3::Zero();
  const float n = static_cast<float>(points_.size());
  const float x = std::clamp(t, 0.0f, 1.0f) * n;
  // With 5 points, t = 0.5 gives x = 2.5: halfway from point 1 to point 2. At t = 1 the index is
  // held at 4.
  const auto k = std::min(points_.size() - 1, static_cast<std::size_t>(x));
  const Vector3 from = k == 0 ? Vector3::Zero() : points_[k - 1];
  return Vector3::Lerp(from, points_[k], x - static_cast<float>(k));
}

}  // namespace sb
