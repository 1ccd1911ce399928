#include "platform/minimap/road_network.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>

namespace sb {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A lane keeps at least this share of its road when it steps back from both of its nodes.
constexpr float kMaxSetbackShare = 0.35f;
// Two roads meeting at more than this angle make a corner that needs room to curve.
constexpr float kCornerCos = 0.866f;  // 30 degrees
constexpr int kTurnSegments = 8;
// Roads meeting closer to straight than this (about 45 degrees) go straight on.
constexpr float kStraightCos = 0.7f;
// Beyond the crossing road's edge, so a bus turning has room to swing.
constexpr float kTurnRoom = 4;
// A start in the lane against the heading costs this much more, so it wins only when turning
// round the block would be longer.
constexpr float kAgainstHeadingPenalty = 60;
constexpr float kKmhToMs = 1 / 3.6f;
// Each metre of height beyond the tolerance counts as this many metres of plan distance.
constexpr float kHeightWeight = 10;

Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}

Vector3 RightOf(Vector3 direction) {
  return {direction.z, 0, -direction.x};
}

// Nearest point of segment ab to p on the ground plane, as the share t of the way from a to b.
float Project(Vector3 a, Vector3 b, Vector3 p) {
  const Vector3 ab = Flat(b - a);
  const float len2 = ab.SqrMagnitude();
  if (len2 < 1e-12f) return 0;
  return std::clamp(Vector3::Dot(Flat(p - a), ab) / len2, 0.0f, 1.0f);
}

float FlatDistance(Vector3 a, Vector3 b) {
  return Flat(a - b).Magnitude();
}

Vector3 Bezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

float PolylineLength(const std::vector<Vector3>& points) {
  float length = 0;
  for (std::size_t i = 1; i < points.size(); ++i)
    length += Vector3::Distance(points[i - 1], points[i]);
  return length;
}

void Append(std::vector<Vector3>& points, Vector3 p) {
  if (points.empty() || Vector3::Distance(points.back(), p) > 0.01f) points.push_back(p);
}

}  // namespace

RoadNetwork::RoadNetwork(float laneWidth, std::vector<Node> nodes, std::vector<Road> roads,
                         const std::vector<NoTurn>& noTurns)
    : laneWidth_(laneWidth), nodes_(std::move(nodes)), roads_(std::move(roads)), noTurns_(noTurns) {
  roadsAt_.resize(nodes_.size());
  for (std::size_t r = 0; r < roads_.size(); ++r) {
    roadsAt_[roads_[r].From].push_back(static_cast<int>(r));
    roadsAt_[roads_[r].To].push_back(static_cast<int>(r));
  }
  BuildLanes();
  BuildTurns();
}

RoadNetwork RoadNetwork::Streets() const {
  std::vector<int> newIndex(nodes_.size(), -1);
  std::vector<Node> nodes;
  std::vector<Road> roads;
  for (const Road& road : roads_) {
    if (!road.Traffic) continue;
    newIndex[road.From] = newIndex[road.To] = 0;  // marked; numbered below in the file's order
  }
  for (std::size_t n = 0; n < nodes_.size(); ++n) {
    if (newIndex[n] < 0) continue;
    newIndex[n] = static_cast<int>(nodes.size());
    nodes.push_back(nodes_[n]);
  }
  for (Road road : roads_) {
    if (!road.Traffic) continue;
    road.From = newIndex[road.From];
    road.To = newIndex[road.To];
    roads.push_back(std::move(road));
  }
  std::vector<NoTurn> noTurns;
  for (const NoTurn& t : noTurns_) {
    if (newIndex[t.At] >= 0 && newIndex[t.From] >= 0 && newIndex[t.To] >= 0) {
      noTurns.push_back({newIndex[t.At], newIndex[t.From], newIndex[t.To]});
    }
  }
  return RoadNetwork(laneWidth_, std::move(nodes), std::move(roads), noTurns);
}

float RoadNetwork::Separation(Vector3 a, Vector3 b) {
  const float above = std::abs(a.y - b.y) - HeightTolerance;
  return FlatDistance(a, b) + (above > 0 ? kHeightWeight * above : 0);
}

float RoadNetwork::Setback(int node) const {
  const std::vector<int>& roads = roadsAt_[node];
  if (roads.size() < 2) return 0;
  if (roads.size() == 2) {
    // Two roads in (nearly) a straight line join without a curve.
    auto away = [&](int r) {
      const Road& road = roads_[r];
      const int other = road.From == node ? road.To : road.From;
      return Flat(nodes_[other].Position - nodes_[node].Position).Normalized();
    };
    if (Vector3::Dot(away(roads[0]), away(roads[1])) < -kCornerCos) return 0;
  }
  int widest = 1;
  for (int r : roads) widest = std::max(widest, roads_[r].Lanes);
  return static_cast<float>(widest) * laneWidth_ + kTurnRoom;
}

float RoadNetwork::SquareHalf(int node) const {
  const auto& roads = roadsAt_[static_cast<std::size_t>(node)];
  if (nodes_[static_cast<std::size_t>(node)].Kind != NodeKind::Junction || roads.size() < 3) {
    return 0;
  }
  float half = 0;
  for (int r : roads) {
    half =
        std::max(half, laneWidth_ * static_cast<float>(roads_[static_cast<std::size_t>(r)].Lanes));
  }
  return half;
}

void RoadNetwork::BuildLanes() {
  lanesInto_.resize(nodes_.size());
  for (std::size_t r = 0; r < roads_.size(); ++r) {
    const Road& road = roads_[r];
    auto addDirection = [&](int from, int to) {
      const Vector3 a = nodes_[from].Position;
      const Vector3 b = nodes_[to].Position;
      const float length = FlatDistance(a, b);
      const Vector3 d = Flat(b - a).Normalized();
      // Setbacks are measured on the plan; a ramp's lanes keep its slope.
      const float sa = std::min(Setback(from), kMaxSetbackShare * length) / length;
      const float sb = std::min(Setback(to), kMaxSetbackShare * length) / length;
      for (int k = 0; k < road.Lanes; ++k) {
        const Vector3 offset = RightOf(d) * (laneWidth_ * (static_cast<float>(k) + 0.5f));
        Lane lane;
        lane.Road = static_cast<int>(r);
        lane.From = from;
        lane.To = to;
        lane.Index = k;
        lane.Start = a + (b - a) * sa + offset;
        lane.End = b - (b - a) * sb + offset;
        lane.Direction = (lane.End - lane.Start).Normalized();
        lane.Length = Vector3::Distance(lane.Start, lane.End);
        lane.Speed = road.SpeedKmh * kKmhToMs;
        lanesInto_[to].push_back(static_cast<int>(lanes_.size()));
        lanes_.push_back(lane);
      }
    };
    addDirection(road.From, road.To);
    if (!road.OneWay) addDirection(road.To, road.From);
  }
}

void RoadNetwork::BuildTurns() {
  const std::vector<NoTurn>& noTurns = noTurns_;
  turnsFrom_.assign(lanes_.size(), {});
  turnsInto_.assign(lanes_.size(), {});
  std::vector<std::vector<int>> lanesOutOf(nodes_.size());
  for (std::size_t l = 0; l < lanes_.size(); ++l) {
    lanesOutOf[lanes_[l].From].push_back(static_cast<int>(l));
  }
  auto forbidden = [&](int at, int from, int to) {
    return std::any_of(noTurns.begin(), noTurns.end(),
                       [&](const NoTurn& n) { return n.At == at && n.From == from && n.To == to; });
  };
  // Straight on, lane k goes on in lane k (the outermost lane also into any further lanes, lanes
  // beyond the next road's width into its outermost one). Turning left is from the lane next to
  // the centreline, turning right from the outermost lane, each into any lane. Where those rules
  // leave a lane no way on (a bend of a wide road), the straight-on rule serves for turns too.
  auto feedsStraight = [&](const Lane& in, const Lane& out) {
    const int inLanes = roads_[in.Road].Lanes;
    const int outLanes = roads_[out.Road].Lanes;
    if (out.Index == std::min(in.Index, outLanes - 1)) return true;
    return in.Index == inLanes - 1 && out.Index > in.Index;
  };
  auto feeds = [&](const Lane& in, const Lane& out, bool strict) {
    const Vector3 inPlan = Flat(in.Direction).Normalized();
    const Vector3 outPlan = Flat(out.Direction).Normalized();
    const float ahead = Vector3::Dot(inPlan, outPlan);
    if (!strict || ahead > kStraightCos || in.Road == out.Road) return feedsStraight(in, out);
    const bool left = Vector3::Cross(inPlan, outPlan).y < 0;
    return left ? in.Index == 0 : in.Index == roads_[in.Road].Lanes - 1;
  };
  auto addTurn = [&](int node, int from, int to) {
    const Lane& in = lanes_[from];
    const Lane& out = lanes_[to];
    Turn turn;
    turn.Node = node;
    turn.FromLane = from;
    turn.ToLane = to;
    const float gap = Vector3::Distance(in.End, out.Start);
    if (Vector3::Dot(in.Direction, out.Direction) > 0.999f || gap < 0.05f) {
      turn.Path = {in.End, out.Start};
    } else {
      // A U-turn needs a loop ahead of the lane's end; a turn curves through the node.
      const bool uTurn = in.Road == out.Road;
      const float reach = uTurn ? std::max(gap, 2 * laneWidth_) : gap * 0.55f;
      const Vector3 c1 = in.End + in.Direction * reach;
      const Vector3 c2 = out.Start - out.Direction * reach;
      for (int i = 0; i <= kTurnSegments; ++i) {
        turn.Path.push_back(
            Bezier(in.End, c1, c2, out.Start, static_cast<float>(i) / kTurnSegments));
      }
    }
    turn.Length = PolylineLength(turn.Path);
    turnsFrom_[from].push_back(static_cast<int>(turns_.size()));
    turnsInto_[to].push_back(static_cast<int>(turns_.size()));
    turns_.push_back(std::move(turn));
  };
  for (std::size_t n = 0; n < nodes_.size(); ++n) {
    const int node = static_cast<int>(n);
    for (int from : lanesInto_[n]) {
      const Lane& in = lanes_[from];
      bool anyOnward = false;
      for (bool strict : {true, false}) {
        for (int to : lanesOutOf[n]) {
          const Lane& out = lanes_[to];
          if (out.Road == in.Road || forbidden(node, in.From, out.To) || !feeds(in, out, strict)) {
            continue;
          }
          addTurn(node, from, to);
          anyOnward = true;
        }
        if (anyOnward) break;
      }
      // Where nothing else is allowed, turning round keeps the lane from being a trap.
      if (anyOnward) continue;
      for (int to : lanesOutOf[n]) {
        const Lane& out = lanes_[to];
        if (out.Road == in.Road && feeds(in, out, false)) addTurn(node, from, to);
      }
    }
  }
}

std::span<const int> RoadNetwork::TurnsFrom(int lane) const {
  return turnsFrom_[lane];
}

std::span<const int> RoadNetwork::TurnsInto(int lane) const {
  return turnsInto_[lane];
}

std::span<const int> RoadNetwork::LanesInto(int node) const {
  return lanesInto_[node];
}

std::optional<int> RoadNetwork::FindNode(const std::string& id) const {
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].Id == id) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> RoadNetwork::FindRoad(const std::string& id) const {
  for (std::size_t i = 0; i < roads_.size(); ++i) {
    if (roads_[i].Id == id) return static_cast<int>(i);
  }
  return std::nullopt;
}

Vector3 RoadNetwork::PointAt(int lane, float along) const {
  const Lane& l = lanes_[lane];
  return l.Start + l.Direction * std::clamp(along, 0.0f, l.Length);
}

RoadNetwork::LanePoint RoadNetwork::PointOnLane(int lane, Vector3 p) const {
  const Lane& l = lanes_[lane];
  LanePoint result;
  result.Lane = lane;
  result.Along = Project(l.Start, l.End, p) * l.Length;
  result.Point = PointAt(lane, result.Along);
  result.Distance = Separation(result.Point, p);
  return result;
}

RoadNetwork::LanePoint RoadNetwork::NearestLanePoint(Vector3 p) const {
  LanePoint best;
  best.Distance = kInfinity;
  for (std::size_t l = 0; l < lanes_.size(); ++l) {
    const LanePoint candidate = PointOnLane(static_cast<int>(l), p);
    if (candidate.Distance < best.Distance) best = candidate;
  }
  return best;
}

float RoadNetwork::DistanceFromNetwork(Vector3 p) const {
  float best = kInfinity;
  for (const Road& road : roads_) {
    const Vector3 a = nodes_[road.From].Position;
    const Vector3 b = nodes_[road.To].Position;
    const Vector3 nearest = Vector3::Lerp(a, b, Project(a, b, p));
    const float halfWidth = static_cast<float>(road.Lanes) * laneWidth_;
    const float across = std::max(0.0f, FlatDistance(nearest, p) - halfWidth);
    best = std::min(best, across + Separation({0, nearest.y, 0}, {0, p.y, 0}));
  }
  return best;
}

std::vector<RoadNetwork::Candidate> RoadNetwork::CandidatesNear(
    Vector3 p, std::optional<Vector3> heading) const {
  std::vector<Candidate> candidates;
  const LanePoint nearest = NearestLanePoint(p);
  if (nearest.Lane < 0) return candidates;
  // Both directions of the nearest road, and any lane about as near (at a junction).
  const float reach = nearest.Distance + 2 * laneWidth_;
  for (std::size_t l = 0; l < lanes_.size(); ++l) {
    const LanePoint at = PointOnLane(static_cast<int>(l), p);
    if (at.Distance > reach) continue;
    float penalty = at.Distance - nearest.Distance;
    if (heading && Vector3::Dot(Flat(*heading), lanes_[l].Direction) < 0) {
      penalty += kAgainstHeadingPenalty;
    }
    candidates.push_back({at.Lane, at.Along, penalty});
  }
  return candidates;
}

RoadNetwork::Route RoadNetwork::FindRoute(Vector3 from, Vector3 to,
                                          std::optional<Vector3> heading) const {
  Route route;
  const std::vector<Candidate> starts = CandidatesNear(from, heading);
  const std::vector<Candidate> goals = CandidatesNear(to, std::nullopt);
  if (starts.empty() || goals.empty()) return route;

  const std::size_t n = lanes_.size();
  std::vector<float> endCost(n, kInfinity);
  std::vector<int> prevTurn(n, -1);
  std::vector<float> startAlong(n, 0);
  std::vector<const Candidate*> goalOf(n, nullptr);
  for (const Candidate& g : goals) {
    if (!goalOf[g.Lane] || g.Penalty < goalOf[g.Lane]->Penalty) goalOf[g.Lane] = &g;
  }
  auto heuristic = [&](int lane) {
    float h = kInfinity;
    for (const Candidate& g : goals) {
      h = std::min(h, FlatDistance(lanes_[lane].End, PointAt(g.Lane, g.Along)));
    }
    return h;
  };

  float best = kInfinity;
  int bestLane = -1;     // the lane the route ends on
  int bestTurn = -1;     // the turn into it, or -1 when start and end share a lane
  float bestAlong = 0;   // where on it the route ends
  float directFrom = 0;  // where on it a route within one lane starts
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  for (const Candidate& s : starts) {
    const float cost = lanes_[s.Lane].Length - s.Along + s.Penalty;
    if (cost < endCost[s.Lane]) {
      endCost[s.Lane] = cost;
      prevTurn[s.Lane] = -1;
      startAlong[s.Lane] = s.Along;
    }
    if (const Candidate* g = goalOf[s.Lane]; g && g->Along >= s.Along) {
      const float direct = g->Along - s.Along + s.Penalty + g->Penalty;
      if (direct < best) {
        best = direct;
        bestLane = s.Lane;
        bestTurn = -1;
        bestAlong = g->Along;
        directFrom = s.Along;
      }
    }
  }
  for (std::size_t l = 0; l < n; ++l) {
    if (endCost[l] < kInfinity) open.push({endCost[l] + heuristic(static_cast<int>(l)), l});
  }
  while (!open.empty()) {
    const auto [f, lane] = open.top();
    open.pop();
    if (f >= best) break;
    if (f > endCost[lane] + heuristic(lane) + 1e-3f) continue;  // superseded
    for (int t : turnsFrom_[lane]) {
      const Turn& turn = turns_[t];
      const int next = turn.ToLane;
      const float atStart = endCost[lane] + turn.Length;
      if (const Candidate* g = goalOf[next]; g && atStart + g->Along + g->Penalty < best) {
        best = atStart + g->Along + g->Penalty;
        bestLane = next;
        bestTurn = t;
        bestAlong = g->Along;
      }
      const float atEnd = atStart + lanes_[next].Length;
      if (atEnd < endCost[next]) {
        endCost[next] = atEnd;
        prevTurn[next] = t;
        open.push({atEnd + heuristic(next), next});
      }
    }
  }
  if (bestLane < 0) return route;

  route.Found = true;
  if (bestTurn < 0) {
    route.Lanes = {bestLane};
    route.Points = {PointAt(bestLane, directFrom), PointAt(bestLane, bestAlong)};
  } else {
    // Walk back from the last turn to a start lane.
    std::vector<int> turns{bestTurn};
    for (int lane = turns_[bestTurn].FromLane; prevTurn[lane] >= 0;
         lane = turns_[prevTurn[lane]].FromLane) {
      turns.push_back(prevTurn[lane]);
      if (turns.size() > n) return Route{};  // a cycle cannot happen; never loop on a fault
    }
    std::reverse(turns.begin(), turns.end());
    const int first = turns_[turns.front()].FromLane;
    route.Lanes.push_back(first);
    Append(route.Points, PointAt(first, startAlong[first]));
    for (int t : turns) {
      for (Vector3 p : turns_[t].Path) Append(route.Points, p);
      const int lane = turns_[t].ToLane;
      route.Lanes.push_back(lane);
      if (t != turns.back()) Append(route.Points, lanes_[lane].End);
    }
    Append(route.Points, PointAt(bestLane, bestAlong));
  }
  route.Length = PolylineLength(route.Points);
  return route;
}

}  // namespace sb
