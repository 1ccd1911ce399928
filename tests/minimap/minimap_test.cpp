#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/math/quaternion.h"
#include "platform/minimap/minimap_inset.h"
#include "platform/minimap/minimap_marker.h"
#include "platform/minimap/minimap_picture.h"
#include "platform/minimap/minimap_route.h"
#include "platform/minimap/road_network_loader.h"
#include "play/arrow_follow.h"
#include "tests/minimap/grid_network.h"

namespace sb {
namespace {

float Length(Vector2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

// A bus, a destination and the minimap on the 3 × 3 grid of 100 m blocks.
class MinimapTest : public ::testing::Test {
 protected:
  MinimapTest() {
    World::BuildScope scope(world);
    bus = &world.CreateObject("Bus").GetTransform();
    destination = &world.CreateObject("Destination").GetTransform();
    GameObject& map = world.CreateObject("MiniMapObj");
    route = &map.AddComponent<MinimapRoute>();
    route->Network =
        std::make_shared<const RoadNetwork>(RoadNetworkLoader::Parse(Grid(), "roads.json"));
    route->StartPoint = bus;
    route->Destination = destination;
    inset = &world.CreateObject("MiniMapUI").AddComponent<MinimapInset>();
    inset->Route = route;
    inset->Radius = 150;
  }

  void Place(Transform& t, Vector3 at, Vector3 facing = {0, 0, 1}) {
    t.SetPosition(at);
    t.SetRotation(Quaternion::LookRotation(facing));
  }

  World world;
  Transform* bus = nullptr;
  Transform* destination = nullptr;
  MinimapRoute* route = nullptr;
  MinimapInset* inset = nullptr;
};

TEST_F(MinimapTest, TheRouteIsFoundOnceAndAgainWhenTheBusLeavesItOrTheGoalChanges) {
  Place(*bus, {1.75f, 0, 10});
  Place(*destination, {203, 0, 160});  // on the pavement of the road J2_1 – J2_2
  world.Frame(0.02);
  ASSERT_TRUE(route->HasRoute());
  EXPECT_EQ(route->Searches(), 1);
  EXPECT_LT(Vector3::Distance(route->Points().front(), bus->Position()), 4.0f);
  EXPECT_LT(Vector3::Distance(route->Points().back(), destination->Position()), 2.0f);

  // Driving along it: the same route.
  for (float ahead : {30.0f, 80.0f, 150.0f}) {
    Place(*bus, route->PointAhead(route->Points().front(), ahead));
    world.Frame(0.02);
  }
  EXPECT_EQ(route->Searches(), 1);

  // Off into a block, 30 m from the nearest road: found again from there, and not again while
  // the bus stands there or heads back to the road.
  Place(*bus, {150, 0, 30});
  world.Frame(0.02);
  EXPECT_EQ(route->Searches(), 2);
  EXPECT_LT(route->DistanceFromRoute(bus->Position()), 32.0f);
  Place(*bus, {150, 0, 20});
  world.Frame(0.02);
  world.Frame(0.02);
  EXPECT_EQ(route->Searches(), 2);

  // The bus sets the next stop: a new route; the stop nudged by a metre keeps it.
  Transform& next = world.CreateObject("Next").GetTransform();
  Place(next, {0, 0, 150});
  route->Destination = &next;
  world.Frame(0.02);
  EXPECT_EQ(route->Searches(), 3);
  next.SetPosition({0.5f, 0, 150});
  world.Frame(0.02);
  EXPECT_EQ(route->Searches(), 3);

  // No destination, or no roads: nothing to show.
  route->Destination = nullptr;
  world.Frame(0.02);
  EXPECT_FALSE(route->HasRoute());
  route->Destination = &next;
  route->Network.reset();
  world.Frame(0.02);
  EXPECT_FALSE(route->HasRoute());
}

// The nearest point of the route is looked for among the segments that may be nearest, from
// the one found last; it must be the point of measuring every segment in order (the first of
// equal ones), to the bit, near the route, far from it and on its corners.
TEST_F(MinimapTest, TheNearestPointOfTheRouteIsThatOfMeasuringEverySegmentInOrder) {
  Place(*bus, {1.75f, 0, 10});
  Place(*destination, {203, 0, 160});
  world.Frame(0.02);
  const std::vector<Vector3> points = route->Points();
  ASSERT_GT(points.size(), 3u);
  struct Nearest {
    std::size_t segment = 0;
    Vector3 point;
    float distance = std::numeric_limits<float>::infinity();
  };
  auto everySegment = [&](Vector3 p) {
    Nearest best;
    for (std::size_t i = 1; i < points.size(); ++i) {
      const Vector3 a = points[i - 1];
      const Vector3 ab{points[i].x - a.x, 0, points[i].z - a.z};
      const float len2 = ab.SqrMagnitude();
      const float t =
          len2 > 1e-9f
              ? std::clamp(Vector3::Dot(Vector3{p.x - a.x, 0, p.z - a.z}, ab) / len2, 0.0f, 1.0f)
              : 0.0f;
      const Vector3 at = Vector3::Lerp(a, points[i], t);
      const float d = RoadNetwork::Separation(at, p);
      if (d < best.distance) best = {i - 1, at, d};
    }
    return best;
  };
  Random random;
  random.Seed(5);
  for (int i = 0; i < 3000; ++i) {
    const float reach = i < 1000 ? 0.0f : i < 2000 ? 3.0f : 400.0f;
    const Vector3& near = points[static_cast<std::size_t>(i * 7) % points.size()];
    const Vector3 p = near + Vector3{random.Range(-reach, reach), i < 1000 ? 0 : 1.5f,
                                     random.Range(-reach, reach)};
    const Nearest expected = everySegment(p);
    ASSERT_EQ(route->DistanceFromRoute(p), expected.distance) << i;
    const std::vector<Vector3> rest = route->RemainingFrom(p);
    ASSERT_EQ(rest.size(), points.size() - expected.segment) << i;
    ASSERT_EQ(rest.front(), expected.point) << i;
  }
}

TEST_F(MinimapTest, ThePictureShowsTheRoadsRouteMarkersAndDestinationAroundTheBus) {
  GameObject& stop = world.CreateObject("Stop");
  stop.GetTransform().SetPosition({0, 0, 60});
  auto& marker = stop.AddComponent<MinimapMarker>();
  marker.Color = Color::Green();
  GameObject& far = world.CreateObject("FarStop");
  far.GetTransform().SetPosition({200, 0, 200});
  far.AddComponent<MinimapMarker>();
  world.Frame(0.02);  // the inset collects the markers as it starts

  // At the south-west corner facing east: north is to the bus's left.
  Place(*bus, {10, 0, -1.75f}, {1, 0, 0});
  Place(*destination, {200, 0, 195});
  world.Frame(0.02);
  const MinimapPicture picture = MinimapPicture::Of(*inset);
  ASSERT_TRUE(picture.Visible);
  // Roads within 150 m: the four from J0_0, J1_0, J0_1 and the ones starting there.
  EXPECT_GE(picture.Roads.size(), 4u);
  for (const auto& road : picture.Roads) {
    EXPECT_LE(Length(road.From), 1.001f);
    EXPECT_LE(Length(road.To), 1.001f);
    EXPECT_NEAR(road.Width, 7.0f / 150, 1e-4f);
  }
  // The route starts at the bus and is cut at the rim.
  ASSERT_GE(picture.Route.size(), 2u);
  EXPECT_LT(Length(picture.Route.front()), 0.05f);
  EXPECT_NEAR(Length(picture.Route.back()), 1, 1e-3f);
  // The near stop is to the left and a little behind; the far one is outside and not shown.
  ASSERT_EQ(picture.Markers.size(), 1u);
  EXPECT_NEAR(picture.Markers[0].At.x, -(60 + 1.75f) / 150, 1e-3f);
  EXPECT_NEAR(picture.Markers[0].At.y, -10.0f / 150, 1e-3f);
  EXPECT_EQ(picture.Markers[0].Color, Color::Green());
  // The destination is 270 m away: on the rim, towards the north-east (ahead and left).
  ASSERT_TRUE(picture.HasDestination);
  EXPECT_TRUE(picture.DestinationOnRim);
  EXPECT_NEAR(Length(picture.Destination), 0.9f, 1e-3f);
  EXPECT_LT(picture.Destination.x, 0);
  EXPECT_GT(picture.Destination.y, 0);

  // A stop whose marker is switched off (done) is no longer shown.
  marker.SetEnabled(false);
  EXPECT_TRUE(MinimapPicture::Of(*inset).Markers.empty());
  // Without a start there is nothing to draw.
  route->StartPoint = nullptr;
  EXPECT_FALSE(MinimapPicture::Of(*inset).Visible);
}

TEST_F(MinimapTest, TheGuideArrowPointsAlongTheRouteNotAcrossTheBlocks) {
  GameObject& target = world.CreateObject("Stop2");
  Place(target.GetTransform(), {150, 0, 98.25f});
  GameObject& arrowObject = world.CreateObject("Arrow");
  auto& arrow = arrowObject.AddComponent<ArrowFollow>();
  Place(*bus, {1.75f, 0, 10});
  arrow.PlayerTarget = bus;
  arrow.ArrowTarget = &target;
  arrow.ArrowLookAtTarget = true;
  route->Destination = &target.GetTransform();
  // The minimap itself is hidden: the arrow keeps the route found.
  route->Object().SetActive(false);

  world.Frame(0.02);
  const Vector3 crowFlies = arrowObject.GetTransform().Forward();
  EXPECT_GT(crowFlies.x, 0.7f) << "without a route the arrow points straight at the stop";

  arrow.Route = route;
  world.Frame(0.02);
  world.Frame(0.02);
  const Vector3 alongRoad = arrowObject.GetTransform().Forward();
  EXPECT_GT(alongRoad.z, 0.9f) << "the road goes north first";
  EXPECT_TRUE(route->HasRoute());

  // A target the route does not lead to: straight at it.
  GameObject& other = world.CreateObject("Other");
  Place(other.GetTransform(), {150, 0, 0});
  arrow.ArrowTarget = &other;
  world.Frame(0.02);
  world.Frame(0.02);
  EXPECT_GT(arrowObject.GetTransform().Forward().x, 0.9f);
}

}  // namespace
}  // namespace sb
