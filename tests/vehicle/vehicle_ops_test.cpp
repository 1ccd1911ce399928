// The automation protocol's input, teleport and bus operations, in process.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/automation/automation_server.h"
#include "app/automation/op_catalog.h"
#include "app/headless_runner.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/vehicle/gear_lever.h"
#include "tests/vehicle/bus_fixture.h"

namespace sb {
namespace {

using nlohmann::json;

// Every request is one JSON line handed to HandleLine, and its reply is parsed back, so the tests
// see exactly what an automation client would read.
class VehicleOpsTest : public BusFixture {
 protected:
  VehicleOpsTest() {
    StaticBox("Ground", {0, -0.5f, 0}, {200, 1, 200});
    OpCatalog::RegisterAll(server);
  }
  json Ask(const std::string& line) { return json::parse(server.HandleLine(line)); }

  // Declared in order of use: the context takes the runner and the server takes the context, so
  // each must be built before its user and destroyed after it.
  HeadlessRunner runner{world, Time::kFixedDeltaTime};
  AutomationContext context{world, runner};
  AutomationServer server{context};
};

TEST_F(VehicleOpsTest, NoBusNoLeverAndBadValuesAreRefused) {
  EXPECT_EQ(Ask(R"({"op":"bus"})")["error"], "no bus is active");
  // Ground exists, since the constructor made it, so only the absent bus can cause this refusal.
  EXPECT_EQ(Ask(R"({"op":"teleport","path":"Ground"})")["error"], "no bus is active");
  EXPECT_EQ(Ask(R"({"op":"input","lever":0.5})")["error"], "no gear lever in the scene");
  // Outside the accepted steering range; like the next two requests, only the refusal is checked
  // and not its wording.
  EXPECT_EQ(Ask(R"({"op":"input","steer":-1.5})")["ok"], false);
  EXPECT_EQ(Ask(R"({"op":"input","throttle":"full"})")["ok"], false);
  EXPECT_EQ(Ask(R"({"op":"input"})")["ok"], false);
  // Made only now, because the requests above need a world without a bus; from here the unknown
  // path is the reason left for refusing.
  MakeBus();
  EXPECT_EQ(Ask(R"({"op":"teleport","path":"Nowhere"})")["ok"], false);
}

TEST_F(VehicleOpsTest, DrivesTheBusAndReportsIt) {
  {
    World::BuildScope scope(world);
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& gear = world.CreateObject("Gear", &canvas);
    gear.AddComponent<RectTransform>();
    gear.AddComponent<GearLever>();
    GameObject& mark = world.CreateObject("Start");
    // A yaw of 90 degrees turns forward from +z to +x, which the check of forward[0] after the
    // teleport relies on.
    mark.GetTransform().SetPositionAndRotation({10, 0.1f, 20}, Quaternion::Euler(0, 90, 0));
  }
  MakeBus();
  car->StartEngine();
  EXPECT_EQ(Ask(R"({"op":"input","throttle":1})")["ok"], true);
  Seconds(5);
  json bus = Ask(R"({"op":"bus"})");
  EXPECT_EQ(bus["path"], "Bus");
  EXPECT_GT(bus["speed"].get<double>(), 10);
  // The bus starts out facing +z, so its drive shows in the third coordinate.
  EXPECT_GT(bus["position"][2].get<double>(), 5);
  EXPECT_NEAR(bus["forward"][2].get<double>(), 1, 0.01);
  EXPECT_GE(bus["gear"].get<int>(), 0);  // a forward gear
  EXPECT_EQ(bus["engineRunning"], true);
  EXPECT_EQ(bus["kinematic"], false);

  // The lever moves the on-screen lever, which puts the bus in reverse.
  EXPECT_EQ(Ask(R"({"op":"input","lever":0.8,"throttle":0})")["ok"], true);
  EXPECT_FLOAT_EQ(world.FindObject("Gear")->GetComponent<Slider>()->Value(), 0.8f);
  EXPECT_EQ(Ask(R"({"op":"bus"})")["gear"], -1);

  const json placed = Ask(R"({"op":"teleport","path":"Start"})");
  // An exact match: the mark's height is a float, so the reply has to carry 0.1 and not the
  // widened 0.100000001. Whole numbers match either way, as 10 and 10.0 compare equal in JSON.
  EXPECT_EQ(placed["position"], json::array({10, 0.1, 20}));
  Seconds(0.1);
  bus = Ask(R"({"op":"bus"})");
  EXPECT_NEAR(bus["position"][0].get<double>(), 10, 0.05);
  EXPECT_NEAR(bus["forward"][0].get<double>(), 1, 0.01);
  EXPECT_LT(bus["speed"].get<double>(), 1);  // at rest
  car->Object().GetComponent<Rigidbody>()->IsKinematic = true;
  EXPECT_EQ(Ask(R"({"op":"bus"})")["kinematic"], true);
}

}  // namespace
}  // namespace sb
