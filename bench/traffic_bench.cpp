// The town's traffic: what 40 vehicles cost per fixed step, against the bus's own step (its
// vehicle controller and the physics step it needs), on the shipped road network.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/bullet/bullet_physics.h"
#include "platform/engine/world.h"
#include "platform/minimap/road_network.h"
#include "platform/minimap/road_network_loader.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"
#include "play/traffic_signal_controller.h"
#include "play/traffic_system.h"
#include "scenes/traffic_builder.h"

namespace sb {
namespace {

constexpr float kStep = 0.02f;

struct TownScene {
  World world;
  Physics* physics = nullptr;
  CarController* bus = nullptr;
  TrafficSystem* traffic = nullptr;
  TrafficSignalController* signals = nullptr;

  explicit TownScene(bool withTraffic) {
    physics = &world.Services().Add<Physics>(std::make_unique<BulletPhysics>());
    auto network = std::make_shared<const RoadNetwork>(
        RoadNetworkLoader::Load(std::string(SB_SOURCE_DIR) + "/data/town/roads.json").Streets());
    World::BuildScope scope(world);
    GameObject& ground = world.CreateObject("Ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().Size = {2000, 1, 2000};
    GameObject& b = world.CreateObject("Bus");
    b.GetTransform().SetPosition(network->Nodes()[network->Nodes().size() / 2].Position +
                                 Vector3{0, 0.1f, 0});
    auto& box = b.AddComponent<BoxCollider>();
    box.Size = {2.5f, 2.65f, 11.5f};
    box.Center = {0, 1.7f, 0.5f};
    b.AddComponent<Rigidbody>().Mass = 11000;
    bus = &b.AddComponent<CarController>();
    bus->IsPlayerVehicle = false;
    if (!withTraffic) return;
    GameObject& streets = world.CreateObject("Streets");
    signals = &TrafficBuilder::BuildSignals(world, streets, network);
    GameObject& root = world.CreateObject("Traffic");
    traffic = &TrafficBuilder::BuildTraffic(world, root, network, signals, {&box}, {34, 4, 2});
  }
};

// The timed steps on their own, so that callgrind can count them without the scene's set-up and
// warm-up (--toggle-collect='*TimedSteps*'; road_network.md).
[[gnu::noinline]] void TimedSteps(TownScene& s, bool trafficOnly, benchmark::State& state) {
  for (auto _ : state) {
    if (trafficOnly) {
      s.signals->Advance(kStep);
      s.traffic->Step(kStep);
    } else {
      s.world.Frame(kStep);
    }
  }
}

void Warm(TownScene& s) {
  s.bus->StartEngine();
  s.bus->Throttle = 0.5f;
  s.bus->Steer = 0.4f;  // round and round the junction
  for (int i = 0; i < 200; ++i) s.world.Frame(kStep);
}

// The traffic's own step: 40 vehicles planned and moved, with their ground rays.
void BM_TrafficStep40Vehicles(benchmark::State& state) {
  TownScene s(true);
  Warm(s);
  TimedSteps(s, true, state);
}
BENCHMARK(BM_TrafficStep40Vehicles)->Unit(benchmark::kMicrosecond);

// The bus's step alone in the town: its controller and the physics step it drives.
void BM_BusFixedStep(benchmark::State& state) {
  TownScene s(false);
  Warm(s);
  TimedSteps(s, false, state);
}
BENCHMARK(BM_BusFixedStep)->Unit(benchmark::kMicrosecond);

// The whole fixed step with the bus and 40 vehicles: what the traffic adds to the physics too
// (40 kinematic bodies moved every step).
void BM_BusAndTrafficFixedStep(benchmark::State& state) {
  TownScene s(true);
  Warm(s);
  TimedSteps(s, false, state);
}
BENCHMARK(BM_BusAndTrafficFixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sb
