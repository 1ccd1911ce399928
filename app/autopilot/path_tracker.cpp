#include "app/autopilot/path_tracker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sb {
namespace {

constexpr float kDegrees = 57.29578f;

Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}

float Length(Vector3 v) {
  return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace

void PathTracker::SetPath(std::vector<Vector3> points, float cruise) {
  points_.clear();
  for (Vector3 p : points) {
    p = Flat(p);
    // Points closer than a few centimetres give no direction.
    if (points_.empty() || Length(p - points_.back()) > 0.05f) points_.push_back(p);
  }
  cruise_ = cruise;
  segment_ = 0;
  along_.assign(points_.size(), 0);
  for (std::size_t i = 1; i < points_.size(); ++i) {
    along_[i] = along_[i - 1] + Length(points_[i] - points_[i - 1]);
  }
  // The speed a bend allows, from its turn over the length around it (v² = a / curvature).
  bendSpeed_.assign(points_.size(), cruise);
  for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
    const Vector3 a = points_[i] - points_[i - 1];
    const Vector3 b = points_[i + 1] - points_[i];
    const float cross = a.x * b.z - a.z * b.x;
    const float dot = a.x * b.x + a.z * b.z;
    const float turn = std::fabs(std::atan2(cross, dot));
    const float span = 0.5f * (Length(a) + Length(b));
    if (turn < 0.02f || span <= 0) continue;
    // A turn spread over less than a few metres is a corner of that radius at least.
    const float curvature = turn / std::max(span, 2.0f);
    bendSpeed_[i] = std::min(cruise, std::sqrt(kLateralAcceleration / curvature));
  }
  bendSpeed_.back() = 0;
}

Vector3 PathTracker::PointAt(float distance) const {
  if (distance <= 0) return points_.front();
  const auto it = std::upper_bound(along_.begin(), along_.end(), distance);
  if (it == along_.end()) {
    const Vector3 a = points_[points_.size() - 2], b = points_.back();
    const float len = Length(b - a);
    return b + (b - a) * ((distance - along_.back()) / std::max(len, 0.001f));
  }
  const std::size_t i = static_cast<std::size_t>(it - along_.begin());
  const float t = (distance - along_[i - 1]) / std::max(along_[i] - along_[i - 1], 0.001f);
  return points_[i - 1] + (points_[i] - points_[i - 1]) * t;
}

float PathTracker::Project(Vector3 p, float& offPath) {
  float best = std::numeric_limits<float>::max();
  float bestAlong = 0;
  std::size_t bestSegment = segment_;
  // Only a little way on from the progress made, so a path that doubles back is followed in
  // order.
  const std::size_t last = std::min(points_.size() - 1, segment_ + 12);
  for (std::size_t i = segment_; i < last; ++i) {
    const Vector3 a = points_[i], ab = points_[i + 1] - points_[i];
    const float len2 = ab.x * ab.x + ab.z * ab.z;
    float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float d = Length(p - (a + ab * t));
    if (d < best - 0.01f) {
      best = d;
      bestAlong = along_[i] + t * std::sqrt(len2);
      bestSegment = i;
    }
  }
  segment_ = bestSegment;
  offPath = best;
  return bestAlong;
}

PathTracker::Command PathTracker::Track(const Vehicle& v) {
  Command c;
  if (Empty()) return c;
  const Vector3 forward = Flat(v.Forward) * (1.0f / std::max(Length(v.Forward), 0.001f));
  // The rear axle leads the geometry of a bus; it is behind the centre both ways.
  const Vector3 axle = Flat(v.Position) - forward * (v.Wheelbase * 0.5f);
  const float speed = std::fabs(v.Speed);
  const float along = Project(v.Reverse ? Flat(v.Position) : axle, c.OffPath);
  c.Remaining = std::max(0.0f, along_.back() - along);

  const float lookAhead = std::clamp(3.0f + 0.9f * speed, v.Reverse ? 3.0f : 5.0f, 16.0f);
  const Vector3 goal = PointAt(along + lookAhead);
  const Vector3 to = goal - (v.Reverse ? Flat(v.Position) : axle);
  const Vector3 right{forward.z, 0, -forward.x};
  const float lateral = to.x * right.x + to.z * right.z;
  const float ahead = to.x * forward.x + to.z * forward.z;
  const float alpha = std::atan2(lateral, v.Reverse ? -ahead : ahead);
  const float distance = std::max(Length(to), 0.5f);
  const float wheel = std::atan(2 * v.Wheelbase * std::sin(alpha) / distance) * kDegrees;
  c.Steer = std::clamp(wheel / std::max(v.Lock, 1.0f), -1.0f, 1.0f);

  // The slowest of what the bends ahead and the stop at the end allow from here.
  float wanted = cruise_;
  for (std::size_t i = segment_ + 1; i < points_.size(); ++i) {
    const float d = along_[i] - along;
    if (d < 0) continue;
    if (d > 80) break;
    wanted = std::min(wanted, std::sqrt(bendSpeed_[i] * bendSpeed_[i] + 2 * kBraking * d));
  }
  // Far off the path or facing away from it, creep until the nose comes round.
  if (std::fabs(alpha) > 1.0f) wanted = std::min(wanted, 2.5f);
  c.Speed = wanted;
  return c;
}

}  // namespace sb
