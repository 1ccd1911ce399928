#include "app/autopilot/path_tracker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/autopilot/ground_plane.h"

namespace sb {
namespace {

constexpr float kDegrees = 57.29578f;

using ground::Cross;
using ground::Dot;
using ground::Flat;
using ground::Length;
using ground::RightOf;
using ground::Turn;

// Radians the path turns at its point `j`, left turns positive.
float TurnAt(const std::vector<Vector3>& p, std::size_t j) {
  return Turn(p[j] - p[j - 1], p[j + 1] - p[j]);
}

// Not ground::Unit: the tracker scales by the reciprocal of the length, which rounds apart
// from dividing by it, and the autopilot's runs repeat exactly.
Vector3 Unit(Vector3 v) {
  const float l = Length(v);
  return l > 0 ? v * (1.0f / l) : Vector3{0, 0, 1};
}

std::vector<Vector3> WithoutRepeats(const std::vector<Vector3>& points) {
  std::vector<Vector3> out;
  for (Vector3 p : points) {
    p = Flat(p);
    // Points closer than a few centimetres give no direction.
    if (out.empty() || Length(p - out.back()) > 0.05f) out.push_back(p);
  }
  return out;
}

}  // namespace

std::vector<Vector3> PathTracker::FitCorners(const std::vector<Vector3>& p, float radius) {
  const std::size_t n = p.size();
  if (n < 3 || radius <= 0) return p;
  std::vector<Vector3> out{p.front()};
  std::size_t i = 1;
  while (i + 1 < n) {
    if (std::fabs(TurnAt(p, i)) < 0.05f) {
      out.push_back(p[i++]);
      continue;
    }
    // The corner: the run of points where the path bends.
    std::size_t j = i;
    float turned = TurnAt(p, i), span = 0;
    while (j + 2 < n && std::fabs(TurnAt(p, j + 1)) >= 0.05f && span < 25) {
      span += Length(p[j + 1] - p[j]);
      turned += TurnAt(p, ++j);
    }
    const float angle = std::fabs(turned);
    const Vector3 in = Unit(p[i] - p[i - 1]), out1 = Unit(p[j + 1] - p[j]);
    const float cross = Cross(in, out1);
    bool fitted = false;
    if (angle > 0.5f && angle < kTurnAroundAngle && std::fabs(cross) > 0.1f &&
        (span <= 0 || span / angle < radius)) {
      // Where the straight before meets the straight after.
      const Vector3 d = p[j] - p[i];
      const float s = Cross(d, out1) / cross;
      const Vector3 corner = p[i] + in * s;
      const float before = Dot(corner - p[i - 1], in), after = Dot(p[j + 1] - corner, out1);
      const float tangent = std::min({radius * std::tan(angle / 2), before - 0.1f, after - 0.1f});
      if (tangent > Dot(corner - p[i], in) + 0.2f) {
        const float r = tangent / std::tan(angle / 2);
        const float sign = turned > 0 ? 1.0f : -1.0f;  // left turns are positive
        const Vector3 from = corner - in * tangent;
        const Vector3 centre = from + Vector3{-in.z, 0, in.x} * (sign * r);
        const float a0 = std::atan2(from.z - centre.z, from.x - centre.x);
        const int steps = std::max(2, static_cast<int>(angle / 0.15f));
        for (int k = 0; k <= steps; ++k) {
          const float a = a0 + sign * angle * static_cast<float>(k) / static_cast<float>(steps);
          out.push_back(centre + Vector3{std::cos(a), 0, std::sin(a)} * r);
        }
        fitted = true;
      }
    }
    if (!fitted) {
      for (std::size_t k = i; k <= j; ++k) out.push_back(p[k]);
    }
    i = j + 1;
  }
  out.push_back(p.back());
  return out;
}

void PathTracker::SetPath(std::vector<Vector3> points, float cruise, float turningRadius) {
  points_ = FitCorners(WithoutRepeats(points), turningRadius);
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
    const float turn = std::fabs(Turn(a, b));
    // The shorter side bounds the corner's radius (a long straight into a dead end's turn).
    const float span = std::min(Length(a), Length(b));
    if (turn < 0.02f || span <= 0) continue;
    // A turn spread over less than a few metres is a corner of that radius at least.
    const float curvature = turn / std::max(span, 2.0f);
    bendSpeed_[i] = std::min(cruise, std::sqrt(kLateralAcceleration / curvature));
  }
  bendSpeed_.back() = 0;
  FindTurnArounds();
}

void PathTracker::FindTurnArounds() {
  turnArounds_.clear();
  const std::size_t n = points_.size();
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (std::fabs(TurnAt(points_, i)) < 0.05f) continue;  // a turn starts where the path bends
    float turned = 0;
    for (std::size_t j = i; j + 1 < n && along_[j] - along_[i] <= kTurnAroundSpan; ++j) {
      turned += TurnAt(points_, j);
      if (std::fabs(turned) < kTurnAroundAngle) continue;
      const Vector3 b = points_[j + 1] - points_[j];
      TurnAround t;
      t.Start = along_[i];
      t.End = along_[j + 1];
      t.Left = turned > 0;
      t.Heading = b * (1.0f / std::max(Length(b), 0.001f));
      turnArounds_.push_back(t);
      i = j + 1;
      break;
    }
  }
}

float PathTracker::AlongOf(Vector3 p) const {
  p = Flat(p);
  float best = std::numeric_limits<float>::max(), along = 0;
  for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
    const Vector3 a = points_[i], ab = points_[i + 1] - points_[i];
    const float len2 = ab.x * ab.x + ab.z * ab.z;
    const float t =
        len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / len2, 0.0f, 1.0f) : 0;
    const float d = Length(p - (a + ab * t));
    if (d < best) {
      best = d;
      along = along_[i] + t * std::sqrt(len2);
    }
  }
  return along;
}

float PathTracker::SignalSpeed(TrafficLight::Colour light, float toStopLine, float speed) {
  constexpr float kMargin = 0.5f;     // metres short of the line
  if (toStopLine < -0.5f) return -1;  // over the line already: clear the junction
  const float room = std::max(0.0f, toStopLine - kMargin);
  const float stopping = speed * speed / (2 * kBraking * 1.5f);
  if (light == TrafficLight::Colour::Red ||
      (light == TrafficLight::Colour::Amber && stopping < room)) {
    return room < 0.2f ? 0.0f : std::sqrt(2 * kBraking * room);
  }
  return -1;
}

float PathTracker::DistanceFromPathAhead(Vector3 p, float ahead) const {
  if (Empty()) return std::numeric_limits<float>::max();
  p = Flat(p);
  float best = std::numeric_limits<float>::max();
  const float until = along_[segment_] + ahead;
  for (std::size_t i = segment_; i + 1 < points_.size() && along_[i] <= until; ++i) {
    const Vector3 a = points_[i], ab = points_[i + 1] - points_[i];
    const float len2 = ab.x * ab.x + ab.z * ab.z;
    const float t =
        len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / len2, 0.0f, 1.0f) : 0;
    best = std::min(best, Length(p - (a + ab * t)));
  }
  return best;
}

void PathTracker::SkipTurnAround() {
  for (TurnAround& t : turnArounds_) {
    if (t.Done || t.End <= along_[segment_]) continue;
    t.Done = true;
    while (segment_ + 2 < points_.size() && along_[segment_ + 1] < t.End) ++segment_;
    return;
  }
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
  progress_ = along;

  const float lookAhead = std::clamp(3.0f + 0.9f * speed, v.Reverse ? 3.0f : 5.0f, 16.0f);
  const Vector3 goal = PointAt(along + lookAhead);
  const Vector3 to = goal - (v.Reverse ? Flat(v.Position) : axle);
  const float lateral = Dot(to, RightOf(forward));
  const float ahead = Dot(to, forward);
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
  for (const TurnAround& t : turnArounds_) {
    if (t.Done || t.End <= along) continue;
    c.ToTurnAround = std::max(0.0f, t.Start - along);
    c.TurnLeft = t.Left;
    c.TurnHeading = t.Heading;
    break;
  }
  return c;
}

}  // namespace sb
