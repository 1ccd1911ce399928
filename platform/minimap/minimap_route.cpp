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

MinimapRoute::Nearest MinimapRoute::OnSegment(std::size_t i, Vector3 p) const {
  const Vector3 a = points_[i], b = points_[i + 1];
  const Vector3 ab{b.x - a.x, 0, b.z - a.z};
  const float len2 = ab.SqrMagnitude();
  const float t =
      len2 > 1e-9f
          ? std::clamp(Vector3::Dot(Vector3{p.x - a.x, 0, p.z - a.z}, ab) / len2, 0.0f, 1.0f)
          : 0.0f;
  // Height counts, so a bus on a deck is matched to the route on its own deck.
  return {i, t, RoadNetwork::Separation(Vector3::Lerp(a, b, t), p)};
}

MinimapRoute::Nearest MinimapRoute::NearestOnRoute(Vector3 p) const {
  // The first segment of the least distance. The one found last time is measured first (the
  // bus is mostly still beside it), so the others are mostly passed over: one is skipped only
  // when its extent lies farther than the best so far by more than the rounding of the measure
  // can make up, and a segment before the best one wins a tie. The answer is that of measuring
  // every segment in order.
  const std::size_t segments = points_.size() - 1;
  const std::size_t hint = lastNearest_ < segments ? lastNearest_ : 0;
  Nearest best;
  best.Distance = std::numeric_limits<float>::infinity();
  const float rounding = 0.05f + 1e-5f * std::max(std::fabs(p.x), std::fabs(p.z));
  float reach2 = best.Distance;
  const Nearest first = OnSegment(hint, p);
  if (first.Distance < best.Distance) {
    best = first;
    reach2 = (best.Distance + rounding) * (best.Distance + rounding);
  }
  for (std::size_t i = 0; i < segments; ++i) {
    if (i == hint) continue;
    const Extent& e = extents_[i];
    const float ex = std::max({e.MinX - p.x, 0.0f, p.x - e.MaxX});
    const float ez = std::max({e.MinZ - p.z, 0.0f, p.z - e.MaxZ});
    if (ex * ex + ez * ez > reach2) continue;
    const Nearest here = OnSegment(i, p);
    if (here.Distance < best.Distance || (i < best.Segment && here.Distance == best.Distance)) {
      best = here;
      reach2 = (best.Distance + rounding) * (best.Distance + rounding);
    }
  }
  lastNearest_ = best.Segment;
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
