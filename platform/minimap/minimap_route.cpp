#include "platform/minimap/minimap_route.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/engine/transform.h"

namespace sb {
namespace {

// A destination that moves less than this keeps its route.
constexpr float kDestinationMoved = 2;

float FlatDistance(Vector3 a, Vector3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void MinimapRoute::LateUpdate() {
  Refresh();
}

void MinimapRoute::Refresh() {
  if (!StartPoint || !Destination || !Network || Network->Empty()) {
    SetPoints({});
    routedTo_ = nullptr;
    return;
  }
  const Vector3 start = StartPoint->Position();
  const Vector3 goal = Destination->Position();
  const bool sameGoal = routedTo_ == Destination && routedOn_ == Network.get() &&
                        FlatDistance(goal, routedToAt_) < kDestinationMoved;
  // A route that could not be found is tried again only when something changes.
  // Off the roads (a car park, a yard) the route begins at the nearest road: the bus has left
  // it when it is farther than that and a margin.
  if (sameGoal &&
      (points_.empty() || DistanceFromRoute(start) <= startOffset_ + OffRouteDistance)) {
    return;
  }
  const Vector3 forward = StartPoint->Forward();
  const RoadNetwork::Route route = Network->FindRoute(start, goal, forward);
  SetPoints(route.Found ? route.Points : std::vector<Vector3>{});
  routedTo_ = Destination;
  routedToAt_ = goal;
  routedOn_ = Network.get();
  startOffset_ = points_.empty() ? 0 : DistanceFromRoute(start);
  ++searches_;
}

void MinimapRoute::SetPoints(std::vector<Vector3> points) {
  points_ = std::move(points);
  extents_.clear();
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const Vector3 a = points_[i - 1], b = points_[i];
    extents_.push_back(
        {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.z, b.z), std::max(a.z, b.z)});
  }
}

MinimapRoute::Nearest MinimapRoute::NearestOnRoute(Vector3 p) const {
  Nearest best;
  best.Distance = std::numeric_limits<float>::infinity();
  // A segment is skipped only when its extent lies farther than the best so far by more than
  // the rounding of the measure below can make up, so the answer is that of measuring them all.
  const float rounding = 0.05f + 1e-5f * std::max(std::fabs(p.x), std::fabs(p.z));
  float reach2 = std::numeric_limits<float>::infinity();
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const Extent& e = extents_[i - 1];
    const float ex = std::max({e.MinX - p.x, 0.0f, p.x - e.MaxX});
    const float ez = std::max({e.MinZ - p.z, 0.0f, p.z - e.MaxZ});
    if (ex * ex + ez * ez > reach2) continue;
    const Vector3 a = points_[i - 1];
    const Vector3 ab{points_[i].x - a.x, 0, points_[i].z - a.z};
    const float len2 = ab.SqrMagnitude();
    const float t =
        len2 > 1e-9f
            ? std::clamp(Vector3::Dot(Vector3{p.x - a.x, 0, p.z - a.z}, ab) / len2, 0.0f, 1.0f)
            : 0.0f;
    // Height counts, so a bus on a deck is matched to the route on its own deck.
    const float d = RoadNetwork::Separation(Vector3::Lerp(a, points_[i], t), p);
    if (d < best.Distance) {
      best = {i - 1, t, d};
      reach2 = (d + rounding) * (d + rounding);
    }
  }
  return best;
}

float MinimapRoute::DistanceFromRoute(Vector3 p) const {
  if (points_.empty()) return std::numeric_limits<float>::infinity();
  if (points_.size() == 1) return RoadNetwork::Separation(points_[0], p);
  return NearestOnRoute(p).Distance;
}

std::vector<Vector3> MinimapRoute::RemainingFrom(Vector3 from) const {
  if (points_.size() < 2) return points_;
  const Nearest at = NearestOnRoute(from);
  std::vector<Vector3> rest{Vector3::Lerp(points_[at.Segment], points_[at.Segment + 1], at.T)};
  rest.insert(rest.end(), points_.begin() + static_cast<std::ptrdiff_t>(at.Segment) + 1,
              points_.end());
  return rest;
}

Vector3 MinimapRoute::PointAhead(Vector3 from, float metres) const {
  if (points_.size() < 2) return from;
  const Nearest at = NearestOnRoute(from);
  Vector3 here = Vector3::Lerp(points_[at.Segment], points_[at.Segment + 1], at.T);
  for (std::size_t i = at.Segment + 1; i < points_.size(); ++i) {
    const float step = FlatDistance(here, points_[i]);
    if (step >= metres) return Vector3::Lerp(here, points_[i], metres / std::max(step, 1e-6f));
    metres -= step;
    here = points_[i];
  }
  return points_.back();
}

}  // namespace sb
