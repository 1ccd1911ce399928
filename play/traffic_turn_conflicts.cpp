#include "play/traffic_turn_conflicts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sb {
namespace {

float Cross2(Vector3 a, Vector3 b) {
  return a.x * b.z - a.z * b.x;
}

float PointSegment(Vector3 p, Vector3 a, Vector3 b) {
  const Vector3 ab{b.x - a.x, 0, b.z - a.z};
  const Vector3 ap{p.x - a.x, 0, p.z - a.z};
  const float len2 = ab.SqrMagnitude();
  const float t = len2 > 1e-12f ? std::clamp(Vector3::Dot(ap, ab) / len2, 0.0f, 1.0f) : 0;
  return (ap - ab * t).Magnitude();
}

float SegmentSegment(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  const Vector3 ab = b - a, cd = d - c, ac = c - a;
  const float denom = Cross2(ab, cd);
  if (std::abs(denom) > 1e-9f) {
    const float t = Cross2(ac, cd) / denom;
    const float u = Cross2(ac, ab) / denom;
    if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return 0;
  }
  return std::min(
      {PointSegment(a, c, d), PointSegment(b, c, d), PointSegment(c, a, b), PointSegment(d, a, b)});
}

// A lower bound of the flat distance between two segments: the gap between their boxes.
float BoxGap(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  const float gx = std::max(
      {0.0f, std::min(c.x, d.x) - std::max(a.x, b.x), std::min(a.x, b.x) - std::max(c.x, d.x)});
  const float gz = std::max(
      {0.0f, std::min(c.z, d.z) - std::max(a.z, b.z), std::min(a.z, b.z) - std::max(c.z, d.z)});
  return std::max(gx, gz);
}

// How close two paths come, as far as the clearances tell apart: below kClearance (2), below
// kWideClearance beside a curve (1), or clear (0). Pieces whose boxes are farther apart than
// the wide clearance cannot change the answer and are not measured; a junction's curves have a
// dozen pieces each.
char Level(const std::vector<Vector3>& p, const std::vector<Vector3>& q, bool curved) {
  constexpr float kOutOfReach = TrafficTurnConflicts::kWideClearance + 0.01f;
  float best = std::numeric_limits<float>::infinity();
  for (std::size_t i = 1; i < p.size(); ++i) {
    for (std::size_t j = 1; j < q.size(); ++j) {
      if (BoxGap(p[i - 1], p[i], q[j - 1], q[j]) > kOutOfReach) continue;
      best = std::min(best, SegmentSegment(p[i - 1], p[i], q[j - 1], q[j]));
      if (best < TrafficTurnConflicts::kClearance) return 2;
    }
  }
  return curved && best < TrafficTurnConflicts::kWideClearance ? char{1} : char{0};
}

}  // namespace

TrafficTurnConflicts::TrafficTurnConflicts(const RoadNetwork& network) : network_(&network) {
  const auto& turns = network.Turns();
  localIndex_.resize(turns.size());
  nodeOf_.resize(turns.size());
  turnsAt_.assign(network.Nodes().size(), {});
  for (std::size_t t = 0; t < turns.size(); ++t) {
    nodeOf_[t] = turns[t].Node;
    auto& at = turnsAt_[static_cast<std::size_t>(turns[t].Node)];
    localIndex_[t] = static_cast<int>(at.size());
    at.push_back(static_cast<int>(t));
  }
  matrices_.assign(network.Nodes().size(), {});
  known_.assign(network.Nodes().size(), false);
}

const std::vector<char>& TrafficTurnConflicts::TableAt(int node) const {
  const auto n = static_cast<std::size_t>(node);
  if (known_[n]) return matrices_[n];
  known_[n] = true;
  const auto& turns = network_->Turns();
  const std::vector<int>& at = turnsAt_[n];
  const std::size_t k = at.size();
  std::vector<char>& matrix = matrices_[n];
  matrix.assign(k * k, 0);
  for (std::size_t i = 0; i < k; ++i) {
    for (std::size_t j = i + 1; j < k; ++j) {
      const auto& p = turns[static_cast<std::size_t>(at[i])].Path;
      const auto& q = turns[static_cast<std::size_t>(at[j])].Path;
      // A straight path is two points; a curve has more.
      matrix[i * k + j] = matrix[j * k + i] = Level(p, q, p.size() > 2 || q.size() > 2);
    }
  }
  return matrix;
}

bool TrafficTurnConflicts::Conflict(int turnA, int turnB, bool longVehicle) const {
  if (turnA == turnB || nodeOf_[turnA] != nodeOf_[turnB]) return false;
  const int node = nodeOf_[turnA];
  const auto k = turnsAt_[static_cast<std::size_t>(node)].size();
  return TableAt(node)[static_cast<std::size_t>(localIndex_[turnA]) * k +
                       static_cast<std::size_t>(localIndex_[turnB])] >= (longVehicle ? 1 : 2);
}

}  // namespace sb
