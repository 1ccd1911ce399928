// The autopilot at a red light, watched from outside: the real game in memory (physics,
// content, traffic and the town's signals), the autopilot playing passenger level 12 through
// the menus and the bus's controls, and the test checking every frame where the bus's nose is
// against the stop line of the light on its lane, and what that light shows.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "app/game_composition.h"
#include "app/settings_loader.h"
#include "platform/engine/world.h"
#include "platform/minimap/road_network.h"
#include "platform/minimap/road_network_loader.h"
#include "platform/store/key_value_store.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_controls.h"
#include "play/traffic_light.h"
#include "play/traffic_signal_controller.h"
#include "scenes/play_content.h"

namespace sb {
namespace {

constexpr double kFrame = 0.05;
constexpr int kLevel = 12;
constexpr float kCentreToNose = 6.2f;

struct Approach {
  const TrafficLight* Light;
  Vector3 StopLine;   // the end of the lane coming in
  Vector3 Direction;  // unit, along that lane
};

float Flat(Vector3 a, Vector3 b) {
  return a.x * b.x + a.z * b.z;
}

// The signalled approaches of the town, each with the lane its light faces.
std::vector<Approach> Approaches(const TrafficSignalController& signals,
                                 const RoadNetwork& network) {
  std::vector<Approach> out;
  for (const TrafficLight* light : signals.Lights) {
    for (const RoadNetwork::Lane& lane : network.Lanes()) {
      if (lane.To == light->Node && lane.Road == light->Road) {
        out.push_back({light, lane.End, lane.Direction});
      }
    }
  }
  return out;
}

TEST(AutopilotSignals, TheBusStandsShortOfTheLineOnRedAndGoesOnGreen) {
  GameComposition::Options options;
  options.InMemoryStore = true;
  options.Offline = true;
  options.Settings = SettingsLoader::Load(SettingsLoader::DefaultFile());
  GameComposition game(std::move(options));
  World& world = game.GetWorld();
  // A saved game as after passenger level 11: level 12's route meets a red light in town.
  auto& store = *world.Services().Get<KeyValueStore>();
  store.SetInt("Tutorial", 1);
  store.SetInt("PassengerModeIsLock", 0);
  for (int n = 1; n <= kLevel; ++n) {
    store.SetInt("PassengerLevel" + std::to_string(n) + "IsLocked", 0);
    if (n < kLevel) store.SetInt("PassengerLevel" + std::to_string(n) + "IsCompleted", 1);
  }
  game.StartFirstScene();
  std::ostringstream out;
  Autopilot pilot(world, out, {{"passenger", kLevel}});

  std::vector<Approach> approaches;
  std::unique_ptr<RoadNetwork> network;
  int redStands = 0;     // frames standing at a red light with the nose before its line
  float closest = 1e9f;  // metres from nose to line while standing there
  int crossedOnRed = 0;  // frames the nose went over a line on red
  int crossedAfterStand = 0;
  std::vector<float> before;  // per approach: nose metres before the line last frame
  bool stoodAtRed = false;
  // Until the bus has gone on over the line it stood at, and a little further.
  int after = 0;
  for (int frame = 0; frame < 20000 && !pilot.Done() && after < 100; ++frame) {
    if (crossedAfterStand > 0) ++after;
    pilot.BeforeFrame();
    world.Frame(kFrame);
    pilot.AfterFrame();
    auto* controls = world.Services().Get<VehicleControls>();
    const CarController* bus = controls ? controls->PlayerVehicle() : nullptr;
    const auto* signals = world.FindObjectOfType<TrafficSignalController>();
    if (world.SceneName() != "GamePlay" || !bus || !signals) continue;
    if (approaches.empty()) {
      network = std::make_unique<RoadNetwork>(
          RoadNetworkLoader::Load(PlayContent::Directory(&world) / "town" / "roads.json"));
      approaches = Approaches(*signals, *network);
      before.assign(approaches.size(), -1);
    }
    const Vector3 forward = bus->GetTransform().Forward();
    const Vector3 nose = bus->GetTransform().Position() + forward * kCentreToNose;
    const bool standing = std::fabs(bus->ForwardSpeed()) < 0.3f;
    for (std::size_t i = 0; i < approaches.size(); ++i) {
      const Approach& a = approaches[i];
      const Vector3 toLine = a.StopLine - nose;
      const float ahead = Flat(toLine, a.Direction);
      const float side = std::fabs(toLine.x * a.Direction.z - toLine.z * a.Direction.x);
      // On this approach: in its lane, facing along it, within a few bus lengths of the line.
      const bool on = side < 2.5f && Flat(forward, a.Direction) > 0.8f && ahead > -8 &&
                      ahead < 30 && std::fabs(toLine.y) < 3;
      if (!on) {
        before[i] = -1;
        continue;
      }
      const bool red = a.Light->State == TrafficLight::Colour::Red;
      if (red && standing && ahead >= 0 && ahead < 8) {
        ++redStands;
        stoodAtRed = true;
        closest = std::min(closest, ahead);
      }
      if (before[i] >= 0 && ahead < 0) {
        if (red) ++crossedOnRed;
        if (stoodAtRed) ++crossedAfterStand;
      }
      before[i] = ahead;
    }
  }
  const std::string run = out.str();
  EXPECT_EQ(run.find("failed"), std::string::npos) << run;
  // The bus waited a while at a red light, its nose at most a couple of metres short of the
  // line and never over it; it never drove over a line on red, and went on over it later.
  EXPECT_GT(redStands * kFrame, 1.0) << run;
  EXPECT_GE(closest, 0.0f);
  EXPECT_LT(closest, 2.5f);
  EXPECT_EQ(crossedOnRed, 0) << run;
  EXPECT_GE(crossedAfterStand, 1) << run;
}

}  // namespace
}  // namespace sb
