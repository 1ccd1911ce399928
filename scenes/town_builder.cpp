/*
 * Builds a town in three parts under the city object: the ground slab, the streets, and the
 * objects listed in the town file. The streets come from the road network, indexed by node first
 * so that junctions and roundabouts can find their roads. Two-way roads are drawn one by one,
 * squares cover the places where they cross, and a ring of one-way roads becomes a single disc.
 * Flat pieces overlap, so small height differences decide which one shows.
 */
#include "scenes/town_builder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/minimap/road_network.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/content_object_builder.h"
#include "scenes/town_file.h"

namespace sb {
namespace {

constexpr float kLine = 0.15f;
constexpr float kKerbWidth = 0.2f;
constexpr float kKerbHeight = 0.15f;
constexpr float kPavementLift = 0.12f;
constexpr float kPi = 3.14159265f;

// The road network seen from its nodes: which roads meet at each and how wide the widest is.
struct Street {
  struct Node {
    std::vector<int> Roads;
  };
  // Held by reference, so the network must outlive this view.
  const RoadNetwork& Net;
  std::vector<Node> Nodes;

  explicit Street(const RoadNetwork& net) : Net(net), Nodes(net.Nodes().size()) {
    for (std::size_t k = 0; k < net.Roads().size(); ++k) {
      const auto& road = net.Roads()[k];
      for (int end : {road.From, road.To}) {
        Node& n = Nodes[static_cast<std::size_t>(end)];
        n.Roads.push_back(static_cast<int>(k));
      }
    }
  }
  Vector3 At(int node) const { return Net.Nodes()[static_cast<std::size_t>(node)].Position; }
  RoadNetwork::NodeKind Kind(int node) const {
    return Net.Nodes()[static_cast<std::size_t>(node)].Kind;
  }
  // The road stops short of a crossing of three or more roads; the junction's own square is
  // there.
  float Trim(int node) const { return Net.SquareHalf(node); }
};

// Degrees turned from +z towards +x: (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
float HeadingOf(Vector3 d) {
  return std::atan2(d.x, d.z) * 180 / kPi;
}

// Asphalt, paint, kerbs and pavements of one two-way road.
void TwoWayRoad(ContentObjectBuilder& b, GameObject& parent, const Street& s,
                const RoadNetwork::Road& road, float pavement) {
  const Vector3 a = s.At(road.From);
  const Vector3 z = s.At(road.To);
  const Vector3 d = z - a;
  const float length = d.Magnitude();
  if (length < 0.1f) return;
  const Vector3 u = d / length;
  const float heading = HeadingOf(u);
  // Lanes counts one direction, so this is half the carriageway: 2 lanes of 3.5 m give 7, with
  // asphalt 14 wide.
  const float half = s.Net.LaneWidth() * static_cast<float>(road.Lanes);
  const float trimA = s.Trim(road.From), trimB = s.Trim(road.To);
  // Pieces between the trims, centred between them.
  const float inner = std::max(0.5f, length - trimA - trimB);
  // With length 30 and trims 7 and 3, inner is 20 and mid lies 17 from the start. The object sits
  // at 15, so along becomes 2: unequal trims shift the paint, kerbs and pavements off the middle.
  const Vector3 mid = a + u * (trimA + inner / 2);
  GameObject& o = b.Make(road.Id, &parent, a + d / 2, heading);
  // The asphalt runs the whole length, under the junction squares; the other pieces keep to inner
  // to stay out of the crossing.
  b.Surface(o, "Asphalt", "asphalt", {}, 0, 2 * half, length + 0.05f);
  const Vector3 local = mid - (a + d / 2);
  const float along = Vector3::Dot(local, u);
  b.Surface(o, "CentreLine", "lane_paint", {0, 0, along}, 0, kLine, std::max(0.5f, inner - 2),
            0.03f);
  for (int k = 1; k < road.Lanes; ++k) {
    for (float side : {-1.0f, 1.0f}) {
      b.Surface(o, "LaneLine", "lane_paint",
                {side * s.Net.LaneWidth() * static_cast<float>(k), 0, along}, 0, kLine * 0.8f,
                std::max(0.5f, inner - 4), 0.03f);
    }
  }
  for (float side : {-1.0f, 1.0f}) {
    const float kerbX = side * (half + kKerbWidth / 2);
    b.Block(o, "Kerb", "kerb", {kerbX, kKerbHeight / 2, along}, 0,
            {kKerbWidth, kKerbHeight, inner});
    // A 2.5 pavement is drawn 2.3 wide, from half + 0.1 to half + 2.4, so its inner edge tucks
    // into the kerb, whose top is 0.03 higher.
    b.Surface(o, "Pavement", "pavement", {side * (half + pavement / 2), 0, along}, 0,
              pavement - kKerbWidth, inner, kPavementLift);
  }
}

// The square where roads cross, with a pavement corner at each of its corners.
void Junction(ContentObjectBuilder& b, GameObject& parent, const Street& s, int index,
              float pavement) {
  const Street::Node& n = s.Nodes[static_cast<std::size_t>(index)];
  // The square is turned to line up with its first road, so the node must have at least one.
  const RoadNetwork::Road& first = s.Net.Roads()[static_cast<std::size_t>(n.Roads.front())];
  const Vector3 at = s.At(index);
  const Vector3 other = s.At(first.From == index ? first.To : first.From);
  GameObject& o =
      b.Make(s.Net.Nodes()[static_cast<std::size_t>(index)].Id, &parent, at, HeadingOf(other - at));
  const float half = s.Trim(index);
  b.Surface(o, "Asphalt", "asphalt", {}, 0, 2 * half, 2 * half, 0.021f);
  // With half 7 and pavement 2.5, c is 8.25 and each corner spans 7 to 9.5, where the pavements of
  // two crossing roads meet.
  const float c = half + pavement / 2;
  for (float x : {-c, c}) {
    for (float z : {-c, c}) {
      b.Surface(o, "PavementCorner", "pavement", {x, 0, z}, 0, pavement, pavement, kPavementLift);
    }
  }
}

// A roundabout's ring of one-way roads drawn as one disc of asphalt round a grass island.
void Roundabout(ContentObjectBuilder& b, GameObject& parent, const Street& s,
                const std::vector<int>& ring) {
  Vector3 centre;
  for (int n : ring) centre = centre + s.At(n);
  centre = centre / static_cast<float>(ring.size());
  // The mean of the nodes is the true centre only when they are spaced evenly, and the first node
  // alone sets the radius.
  const float radius = (s.At(ring.front()) - centre).Magnitude();
  GameObject& o = b.Make("Roundabout", &parent, centre);
  const float outer = 2 * (radius + s.Net.LaneWidth() + 1.5f);
  b.Block(o, "Ring", "asphalt", {0, 0.01f, 0}, 0, {outer, 0.02f, outer},
          MeshRenderer::Shape::Cylinder);
  // For a radius of 12 the island is 21 across and its kerb 21.4, which leaves a 0.2 rim showing,
  // a little lower than the grass.
  const float island = 2 * (radius - 1.5f);
  b.Block(o, "Island", "grass", {0, 0.1f, 0}, 0, {island, 0.2f, island},
          MeshRenderer::Shape::Cylinder);
  b.Block(o, "IslandKerb", "kerb", {0, 0.075f, 0}, 0, {island + 0.4f, 0.15f, island + 0.4f},
          MeshRenderer::Shape::Cylinder);
  b.Model(o, "tree", {0, 0.2f, 0}, 0);
}

void Streets(ContentObjectBuilder& b, GameObject& city, const Street& s, float pavement) {
  GameObject& roads = b.Make("Roads", &city);
  for (const auto& road : s.Net.Roads()) {
    if (!road.OneWay) TwoWayRoad(b, roads, s, road, pavement);
  }
  std::vector<bool> seen(s.Nodes.size(), false);
  for (std::size_t i = 0; i < s.Nodes.size(); ++i) {
    const auto kind = s.Kind(static_cast<int>(i));
    if (s.Trim(static_cast<int>(i)) > 0) Junction(b, roads, s, static_cast<int>(i), pavement);
    if (kind != RoadNetwork::NodeKind::Roundabout || seen[i]) continue;
    // The ring: roundabout nodes joined by one-way roads.
    std::vector<int> ring;
    std::vector<int> open{static_cast<int>(i)};
    while (!open.empty()) {
      const int k = open.back();
      open.pop_back();
      // A node can be pushed more than once before its first visit, by different neighbours.
      if (seen[static_cast<std::size_t>(k)]) continue;
      seen[static_cast<std::size_t>(k)] = true;
      ring.push_back(k);
      for (int r : s.Nodes[static_cast<std::size_t>(k)].Roads) {
        const auto& road = s.Net.Roads()[static_cast<std::size_t>(r)];
        const int next = road.From == k ? road.To : road.From;
        // One-way roads are followed against their direction too, so the search can start at any
        // node of the ring. Two-way roads are not followed, which keeps linked roundabouts apart.
        if (road.OneWay && s.Kind(next) == RoadNetwork::NodeKind::Roundabout) {
          open.push_back(next);
        }
      }
    }
    Roundabout(b, roads, s, ring);
  }
}

}  // namespace

void TownBuilder::Build(ContentObjectBuilder& b, GameObject& city, const TownFile& town,
                        const RoadNetwork& roads) {
  GameObject& ground = b.Make("Ground", &city, {0, -0.5f, 0});
  // One metre thick and centred at -0.5, so its top lies at height 0, the level the streets are
  // built on.
  ground.AddComponent<BoxCollider>().Size = {town.GroundWidth, 1, town.GroundDepth};
  // The ground's own drawing, so its collider is not drawn in its place.
  auto& grass = ground.AddComponent<MeshRenderer>();
  grass.Size = {town.GroundWidth, 1, town.GroundDepth};
  grass.Material = b.Material("grass");
  Streets(b, city, Street(roads), town.Pavement);
  GameObject& blocks = b.Make("Blocks", &city);
  for (const auto& o : town.Objects) b.Build(blocks, o);
}

}  // namespace sb
