#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/minimap/road_network.h"
#include "platform/minimap/road_network_loader.h"
#include "tests/minimap/grid_network.h"

namespace sb {
namespace {

RoadNetwork Load(const std::string& text) {
  return RoadNetworkLoader::Parse(text, "roads.json");
}

int LaneOf(const RoadNetwork& net, const std::string& from, const std::string& to, int k = 0) {
  const int a = *net.FindNode(from);
  const int b = *net.FindNode(to);
  for (std::size_t l = 0; l < net.Lanes().size(); ++l) {
    const auto& lane = net.Lanes()[l];
    if (lane.From == a && lane.To == b && lane.Index == k) return static_cast<int>(l);
  }
  return -1;
}

bool HasTurn(const RoadNetwork& net, int from, int to) {
  for (int t : net.TurnsFrom(from)) {
    if (net.Turns()[t].ToLane == to) return true;
  }
  return false;
}

// Every route drives lane after lane through allowed turns, its points never jump.
void ExpectDrivable(const RoadNetwork& net, const RoadNetwork::Route& route) {
  ASSERT_TRUE(route.Found);
  for (std::size_t i = 1; i < route.Lanes.size(); ++i) {
    EXPECT_TRUE(HasTurn(net, route.Lanes[i - 1], route.Lanes[i])) << "lane " << i;
  }
  for (std::size_t i = 1; i < route.Points.size(); ++i) {
    EXPECT_LE(Vector3::Distance(route.Points[i - 1], route.Points[i]), 100.0f);
  }
}

TEST(RoadNetworkTest, LanesRunRightOfTheCentrelineAndStopShortOfJunctions) {
  const RoadNetwork net = Load(Grid());
  EXPECT_EQ(net.Nodes().size(), 9u);
  EXPECT_EQ(net.Roads().size(), 12u);
  EXPECT_EQ(net.Lanes().size(), 24u);
  EXPECT_TRUE(net.Nodes()[*net.FindNode("J1_1")].Signals);

  // Northbound from the corner J0_0: east of the centreline (right-hand traffic).
  const auto& north = net.Lanes()[LaneOf(net, "J0_0", "J0_1")];
  EXPECT_FLOAT_EQ(north.Start.x, 1.75f);
  EXPECT_FLOAT_EQ(north.Direction.z, 1);
  // J0_0 is a corner (two roads at a right angle), J0_1 a T junction: both leave room to turn.
  EXPECT_GT(north.Start.z, 3.0f);
  EXPECT_LT(north.End.z, 97.0f);
  EXPECT_FLOAT_EQ(north.Speed, 40 / 3.6f);
  const auto& south = net.Lanes()[LaneOf(net, "J0_1", "J0_0")];
  EXPECT_FLOAT_EQ(south.Start.x, -1.75f);
  // The square the streets and pavements stop at: only where three or more roads meet.
  EXPECT_EQ(net.SquareHalf(*net.FindNode("J0_0")), 0);
  EXPECT_FLOAT_EQ(net.SquareHalf(*net.FindNode("J0_1")), 3.5f);
  EXPECT_FLOAT_EQ(net.SquareHalf(*net.FindNode("J1_1")), 3.5f);
}

TEST(RoadNetworkTest, TurnsFollowOneWaysNoTurnsAndDeadEnds) {
  // A one-way road J2_2 → J3_2 (only eastbound) ends at the dead end J3_2; a spur J0_2 → S
  // (two-way) ends at S; at J1_0 coming from J0_0 the left turn onto J1_1 is forbidden.
  const RoadNetwork net =
      Load(Grid(R"(,{"id":"OW","from":"J2_2","to":"J3_2","oneWay":true},
                   {"id":"SP","from":"J0_2","to":"S"})",
                R"({"at":"J1_0","from":"J0_0","to":"J1_1"})",
                R"(,{"id":"J3_2","x":300,"z":200,"kind":"end"},{"id":"S","x":-80,"z":200,
                    "kind":"end"})"));
  EXPECT_EQ(LaneOf(net, "J3_2", "J2_2"), -1) << "a one-way road has no lane against it";
  // Eastbound into J1_0: straight on and right allowed... (J1_0 is on the south edge, so the
  // only ways on are east to J2_0 and north to J1_1).
  const int in = LaneOf(net, "J0_0", "J1_0");
  EXPECT_TRUE(HasTurn(net, in, LaneOf(net, "J1_0", "J2_0")));
  EXPECT_FALSE(HasTurn(net, in, LaneOf(net, "J1_0", "J1_1"))) << "the no-turn";
  EXPECT_TRUE(HasTurn(net, LaneOf(net, "J2_0", "J1_0"), LaneOf(net, "J1_0", "J1_1")))
      << "the same turn from the other side is allowed";
  EXPECT_FALSE(HasTurn(net, in, LaneOf(net, "J1_0", "J0_0"))) << "no U-turn at a junction";
  // The spur's end turns cars round; the one-way's dead end leaves them nowhere to go.
  EXPECT_TRUE(HasTurn(net, LaneOf(net, "J0_2", "S"), LaneOf(net, "S", "J0_2")));
  EXPECT_TRUE(net.TurnsFrom(LaneOf(net, "J2_2", "J3_2")).empty());
  for (const auto& turn : net.Turns()) {
    EXPECT_EQ(turn.Path.front(), net.Lanes()[turn.FromLane].End);
    EXPECT_EQ(turn.Path.back(), net.Lanes()[turn.ToLane].Start);
  }
}

TEST(RoadNetworkTest, MultiLaneRoadsFeedEveryLaneOnward) {
  // A two-lane avenue J0_1 – J1_1 – J2_1 across the grid's one-lane roads.
  std::string text = Grid();
  for (const char* id : {"R_J0_1_J1_1", "R_J1_1_J2_1"}) {
    const std::string key = std::string("\"id\":\"") + id + "\"";
    text.insert(text.find(key) + key.size(), ",\"lanes\":2");
  }
  const RoadNetwork net = Load(text);
  const auto& outer = net.Lanes()[LaneOf(net, "J0_1", "J1_1", 1)];
  EXPECT_FLOAT_EQ(outer.Start.z, 100 - 3.5f * 1.5f);
  // Straight on across the signals: lane 0 stays in 0, lane 1 in 1.
  const int inner = LaneOf(net, "J0_1", "J1_1", 0);
  const int outerIn = LaneOf(net, "J0_1", "J1_1", 1);
  EXPECT_TRUE(HasTurn(net, inner, LaneOf(net, "J1_1", "J2_1", 0)));
  EXPECT_FALSE(HasTurn(net, inner, LaneOf(net, "J1_1", "J2_1", 1)));
  EXPECT_TRUE(HasTurn(net, outerIn, LaneOf(net, "J1_1", "J2_1", 1)));
  // Eastbound, left (north) is turned from the inner lane, right (south) from the outer one.
  EXPECT_TRUE(HasTurn(net, inner, LaneOf(net, "J1_1", "J1_2")));
  EXPECT_FALSE(HasTurn(net, outerIn, LaneOf(net, "J1_1", "J1_2")));
  EXPECT_TRUE(HasTurn(net, outerIn, LaneOf(net, "J1_1", "J1_0")));
  EXPECT_FALSE(HasTurn(net, inner, LaneOf(net, "J1_1", "J1_0")));
  // From the one-lane road both lanes of the avenue are reached.
  EXPECT_TRUE(HasTurn(net, LaneOf(net, "J1_0", "J1_1"), LaneOf(net, "J1_1", "J2_1", 0)));
  EXPECT_TRUE(HasTurn(net, LaneOf(net, "J1_0", "J1_1"), LaneOf(net, "J1_1", "J2_1", 1)));
  // Every lane has a way on.
  for (std::size_t l = 0; l < net.Lanes().size(); ++l) {
    EXPECT_FALSE(net.TurnsFrom(static_cast<int>(l)).empty()) << "lane " << l;
  }
}

TEST(RoadNetworkTest, NearestPointsAndDistanceFromTheRoads) {
  const RoadNetwork net = Load(Grid());
  const auto on = net.NearestLanePoint({3, 0, 50});
  EXPECT_EQ(on.Lane, LaneOf(net, "J0_0", "J0_1"));
  EXPECT_NEAR(on.Point.x, 1.75f, 1e-4f);
  EXPECT_NEAR(on.Distance, 1.25f, 1e-4f);
  EXPECT_NEAR(on.Along, 50 - net.Lanes()[on.Lane].Start.z, 1e-3f);

  struct Case {
    Vector3 p;
    float distance;
  };
  for (const Case& c : {Case{{2, 0, 50}, 0},       // in a lane
                        Case{{100, 0, 100}, 0},    // in a junction
                        Case{{23.5f, 0, 50}, 20},  // 20 m off the carriageway's edge
                        Case{{50, 0, 250}, 46.5f}}) {
    EXPECT_NEAR(net.DistanceFromNetwork(c.p), c.distance, 1e-3f) << c.p.x << "," << c.p.z;
  }
  const RoadNetwork empty;
  EXPECT_EQ(empty.NearestLanePoint({}).Lane, -1);
  EXPECT_TRUE(std::isinf(empty.DistanceFromNetwork({})));
  EXPECT_FALSE(empty.FindRoute({}, {10, 0, 0}).Found);
}

TEST(RoadNetworkTest, RoutesTakeTheShortestAllowedWay) {
  const RoadNetwork net = Load(Grid());
  // Corner to opposite corner: 200 m east and 200 m north, however it turns (less the corners
  // the lanes cut).
  const auto corner = net.FindRoute({0, 0, 0}, {200, 0, 200});
  ExpectDrivable(net, corner);
  EXPECT_GT(corner.Length, 370);
  EXPECT_LT(corner.Length, 400);
  EXPECT_LT(Vector3::Distance(corner.Points.front(), {0, 0, 0}), 8.0f);
  EXPECT_LT(Vector3::Distance(corner.Points.back(), {200, 0, 200}), 8.0f);

  // Ahead in the same lane: one straight piece.
  const auto ahead = net.FindRoute({1.75f, 0, 20}, {1.75f, 0, 80}, Vector3{0, 0, 1});
  ASSERT_TRUE(ahead.Found);
  EXPECT_EQ(ahead.Lanes.size(), 1u);
  EXPECT_NEAR(ahead.Length, 60, 1e-3f);

  // Behind, facing north with the bus in the northbound lane: the way round the block is
  // longer than the 60 m back, so the route starts in the southbound lane.
  const auto behind = net.FindRoute({1.75f, 0, 80}, {1.75f, 0, 20}, Vector3{0, 0, 1});
  ExpectDrivable(net, behind);
  EXPECT_EQ(behind.Lanes.front(), LaneOf(net, "J0_1", "J0_0"));

  // Behind on a long lane where turning round the block costs less than the penalty would not
  // matter: without a heading the nearest lane wins by its own length.
  const auto noHeading = net.FindRoute({-1.75f, 0, 80}, {-1.75f, 0, 20});
  EXPECT_NEAR(noHeading.Length, 60, 1e-3f);
}

TEST(RoadNetworkTest, RoutesKeepToOneWaysAndNoTurnsAndFailWhenUnreachable) {
  // Make the road J1_0 → J1_1 one-way northwards and forbid J0_0 → J1_0 → J2_0 (straight on).
  std::string text =
      Grid(R"(,{"id":"ISLAND","from":"A","to":"B"})", R"({"at":"J1_0","from":"J0_0","to":"J2_0"})",
           R"(,{"id":"A","x":500,"z":500},{"id":"B","x":600,"z":500})");
  const std::string key = "\"id\":\"R_J1_0_J1_1\"";
  text.insert(text.find(key) + key.size(), ",\"oneWay\":true");
  const RoadNetwork net = Load(text);

  // From beside the one-way road to its south end, facing south: the route cannot drive it
  // southwards, so it goes north and round the block.
  const auto south = net.FindRoute({98.25f, 0, 50}, {100, 0, 5}, Vector3{0, 0, -1});
  ExpectDrivable(net, south);
  EXPECT_GT(south.Length, 250);
  EXPECT_EQ(south.Lanes.front(), LaneOf(net, "J1_0", "J1_1"));
  EXPECT_EQ(LaneOf(net, "J1_1", "J1_0"), -1);
  // Eastbound along the south edge, straight on at J1_0 is forbidden.
  const auto east = net.FindRoute({20, 0, -1.75f}, {180, 0, -1.75f}, Vector3{1, 0, 0});
  ExpectDrivable(net, east);
  for (std::size_t i = 1; i < east.Lanes.size(); ++i) {
    EXPECT_FALSE(east.Lanes[i - 1] == LaneOf(net, "J0_0", "J1_0") &&
                 east.Lanes[i] == LaneOf(net, "J1_0", "J2_0"));
  }
  // The island is not joined to the grid.
  EXPECT_FALSE(net.FindRoute({0, 0, 0}, {550, 0, 500}).Found);
  EXPECT_TRUE(net.FindRoute({510, 0, 500}, {590, 0, 500}).Found);
}

// Two levels of a car park, one above the other: the ground aisle G0-G1 runs north, a ramp
// climbs south from G2 to T at the east side, and the deck aisle D0-D1 lies 5 m straight above
// the ground aisle. The deck is closed to traffic.
constexpr const char* kTwoDecks = R"({
  "nodes": [{"id":"G0","x":0,"z":0},{"id":"G1","x":0,"z":60},{"id":"G2","x":30,"z":60},
            {"id":"T","x":30,"y":5,"z":0},{"id":"D0","x":0,"y":5,"z":0},
            {"id":"D1","x":0,"y":5,"z":60,"kind":"end"}],
  "roads": [{"id":"G","from":"G0","to":"G1"},{"id":"GE","from":"G1","to":"G2"},
            {"id":"RAMP","from":"G2","to":"T","traffic":false},
            {"id":"DS","from":"T","to":"D0","traffic":false},
            {"id":"D","from":"D0","to":"D1","traffic":false}]})";

TEST(RoadNetworkTest, DecksAboveOneAnotherKeepToTheirOwnHeight) {
  const RoadNetwork net = Load(kTwoDecks);
  const int deck = *net.FindRoad("D");
  const int ground = *net.FindRoad("G");
  // The same place on the plan snaps to the aisle at its own height.
  EXPECT_EQ(net.Lanes()[net.NearestLanePoint({1, 5, 30}).Lane].Road, deck);
  EXPECT_EQ(net.Lanes()[net.NearestLanePoint({1, 0.5f, 30}).Lane].Road, ground);
  EXPECT_NEAR(net.NearestLanePoint({1, 5, 30}).Point.y, 5, 1e-4f);
  EXPECT_EQ(net.DistanceFromNetwork({1, 5, 30}), 0);
  // Halfway between the levels there is no road above the aisles, only the ramp.
  EXPECT_GT(net.DistanceFromNetwork({1, 2.5f, 30}), 4);
  EXPECT_EQ(net.DistanceFromNetwork({30, 2.5f, 30}), 0);

  // Up: from the ground aisle to the deck right above it is the long way, up the ramp.
  const auto up = net.FindRoute({1.75f, 0, 10}, {-1.75f, 5, 30}, Vector3{0, 0, 1});
  ExpectDrivable(net, up);
  EXPECT_GT(up.Length, 150);
  EXPECT_NE(std::find(up.Lanes.begin(), up.Lanes.end(), LaneOf(net, "G2", "T")), up.Lanes.end());
  EXPECT_NEAR(up.Points.back().y, 5, 1e-3f);
  for (std::size_t i = 1; i < up.Points.size(); ++i) {
    const Vector3 a = up.Points[i - 1], b = up.Points[i];
    const float plan = std::hypot(b.x - a.x, b.z - a.z);
    EXPECT_LE(std::abs(b.y - a.y), plan * 0.1f + 1e-3f) << "a jump between levels at " << i;
  }
  // Down again: the same ramp, the other way.
  const auto down = net.FindRoute({-1.75f, 5, 30}, {1.75f, 0, 30});
  ExpectDrivable(net, down);
  EXPECT_NE(std::find(down.Lanes.begin(), down.Lanes.end(), LaneOf(net, "T", "G2")),
            down.Lanes.end());

  // The traffic's streets: the ground roads and only the nodes they use, in the file's order.
  const RoadNetwork streets = net.Streets();
  ASSERT_EQ(streets.Roads().size(), 2u);
  ASSERT_EQ(streets.Nodes().size(), 3u);
  EXPECT_EQ(streets.Nodes()[2].Id, "G2");
  EXPECT_EQ(streets.Nodes()[streets.Roads()[1].To].Id, "G2");
}

TEST(RoadNetworkLoaderTest, BrokenFilesNameTheFileAndTheField) {
  const std::string twoNodes = R"("nodes":[{"id":"A","x":0,"z":0},{"id":"B","x":50,"z":0}])";
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"not JSON", "{nodes", "roads.json: (top level): expected a JSON object"},
      {"no nodes", R"({"roads":[]})", "roads.json: nodes: missing"},
      {"no roads", "{" + twoNodes + "}", "roads.json: roads: missing"},
      {"empty id", R"({"nodes":[{"id":"","x":0,"z":0}],"roads":[]})",
       "roads.json: nodes[0].id: expected a non-empty string"},
      {"id twice", R"({"nodes":[{"id":"A","x":0,"z":0},{"id":"A","x":9,"z":0}],"roads":[]})",
       "roads.json: nodes[1].id: \"A\" is used twice"},
      {"no x", R"({"nodes":[{"id":"A","z":0}],"roads":[]})", "roads.json: nodes[0].x: missing"},
      {"text x", R"({"nodes":[{"id":"A","x":"0","z":0}],"roads":[]})",
       "roads.json: nodes[0].x: expected a number"},
      {"text y", R"({"nodes":[{"id":"A","x":0,"y":"up","z":0}],"roads":[]})",
       "roads.json: nodes[0].y: expected a number"},
      {"traffic not a flag",
       "{" + twoNodes + R"(,"roads":[{"id":"R","from":"A","to":"B","traffic":1}]})",
       "roads.json: roads[0].traffic: expected true or false"},
      {"one above the other",
       R"({"nodes":[{"id":"A","x":5,"z":5},{"id":"B","x":5,"y":5,"z":5}],
           "roads":[{"id":"R","from":"A","to":"B"}]})",
       "roads.json: roads[0]: road of zero length"},
      {"bad kind", R"({"nodes":[{"id":"A","x":0,"z":0,"kind":"ramp"}],"roads":[]})",
       "roads.json: nodes[0].kind: expected"},
      {"unknown node", "{" + twoNodes + R"(,"roads":[{"id":"R","from":"A","to":"C"}]})",
       "roads.json: roads[0].to: unknown node \"C\""},
      {"road without to", "{" + twoNodes + R"(,"roads":[{"id":"R","from":"A"}]})",
       "roads.json: roads[0].to: missing"},
      {"zero length",
       R"({"nodes":[{"id":"A","x":5,"z":5},{"id":"B","x":5,"z":5}],
           "roads":[{"id":"R","from":"A","to":"B"}]})",
       "roads.json: roads[0]: road of zero length"},
      {"road to itself", "{" + twoNodes + R"(,"roads":[{"id":"R","from":"A","to":"A"}]})",
       "roads.json: roads[0]: road of zero length"},
      {"road id twice",
       "{" + twoNodes +
           R"(,"roads":[{"id":"R","from":"A","to":"B"},{"id":"R","from":"B","to":"A"}]})",
       "roads.json: roads[1].id: \"R\" is used twice"},
      {"same nodes twice",
       "{" + twoNodes +
           R"(,"roads":[{"id":"R","from":"A","to":"B"},{"id":"S","from":"B","to":"A"}]})",
       "roads.json: roads[1]: joins the same nodes as road \"R\""},
      {"half a lane", "{" + twoNodes + R"(,"roads":[{"id":"R","from":"A","to":"B","lanes":1.5}]})",
       "roads.json: roads[0].lanes: expected a whole number"},
      {"no lanes", "{" + twoNodes + R"(,"roads":[{"id":"R","from":"A","to":"B","lanes":0}]})",
       "roads.json: roads[0].lanes: expected a number from 1 to 4"},
      {"bad speed", "{" + twoNodes + R"(,"roads":[{"id":"R","from":"A","to":"B","speed":-4}]})",
       "roads.json: roads[0].speed: expected a number from 5 to 130"},
      {"no-turn off the roads", "{" + twoNodes + R"(,"roads":[{"id":"R","from":"A","to":"B"}],
           "noTurns":[{"at":"B","from":"A","to":"A"},{"at":"A","from":"B","to":"B"}]})",
       ""},  // legal: a U-turn ban at either end
      {"no-turn without a road",
       R"({"nodes":[{"id":"A","x":0,"z":0},{"id":"B","x":50,"z":0},{"id":"C","x":0,"z":50}],
           "roads":[{"id":"R","from":"A","to":"B"}],
           "noTurns":[{"at":"A","from":"C","to":"B"}]})",
       "roads.json: noTurns[0].from: no road leads from \"C\" to \"A\""},
      {"bad lane width", R"({"laneWidth":0,"nodes":[],"roads":[]})",
       "roads.json: laneWidth: expected a number from 1 to 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.message.empty()) {
      EXPECT_NO_THROW(Load(c.text));
      continue;
    }
    try {
      Load(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  EXPECT_THROW(RoadNetworkLoader::Load("/nonexistent/roads.json"), std::runtime_error);
}

}  // namespace
}  // namespace sb
