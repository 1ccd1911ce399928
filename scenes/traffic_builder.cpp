#include "scenes/traffic_builder.h"

#include <string>
#include <utility>

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/math/quaternion.h"
#include "platform/minimap/minimap_inset.h"
#include "platform/minimap/minimap_route.h"
#include "platform/minimap/road_network.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/model_renderer.h"
#include "play/arrow_follow.h"
#include "play/level_handler.h"
#include "play/pedestrian.h"
#include "play/pedestrian_crowd.h"
#include "play/play_scene_ui.h"
#include "play/player.h"
#include "play/traffic_car.h"
#include "play/traffic_light.h"
#include "play/traffic_signal_controller.h"
#include "play/traffic_system.h"

namespace sb {
namespace {

struct Body {
  TrafficCar::Kind Kind;
  const char* Model;
  Vector3 Size;  // width, height, length
};

constexpr Body kCar{TrafficCar::Kind::Car, "car", {1.8f, 1.5f, 4.4f}};
constexpr Body kVan{TrafficCar::Kind::Van, "van", {2.0f, 2.3f, 5.4f}};
constexpr Body kBus{TrafficCar::Kind::Bus, "traffic_bus", {2.5f, 3.1f, 11.0f}};

// Paint colours of the town's cars, so a street of them does not read as one.
constexpr Color kPaints[] = {{0.8f, 0.1f, 0.1f, 1},   {0.15f, 0.3f, 0.75f, 1},
                             {0.9f, 0.9f, 0.92f, 1},  {0.12f, 0.12f, 0.14f, 1},
                             {0.55f, 0.57f, 0.6f, 1}, {0.2f, 0.55f, 0.3f, 1},
                             {0.95f, 0.75f, 0.2f, 1}, {0.4f, 0.2f, 0.5f, 1}};

constexpr float kPoleHeight = 3.2f;
constexpr float kGroundClearance = 0.3f;
// The head stands on the pavement beside the stop line.
constexpr float kKerbClearance = 1.2f;

TrafficCar& MakeVehicle(World& world, GameObject& parent, const Body& body, int n) {
  GameObject& o = world.CreateObject("TrafficCar" + std::to_string(n), &parent);
  o.SetTag("Traffic");
  auto& rb = o.AddComponent<Rigidbody>();
  rb.IsKinematic = true;
  rb.UseGravity = false;
  rb.Mass = body.Kind == TrafficCar::Kind::Bus ? 12000.0f : 1400.0f;
  // The body box stands clear of the road, so the physics never works out a contact between a
  // car and the ground it is carried over (a bus still meets it bumper to bumper).
  auto& box = o.AddComponent<BoxCollider>();
  box.Size = {body.Size.x, body.Size.y - kGroundClearance, body.Size.z};
  box.Center = {0, kGroundClearance + box.Size.y / 2, 0};
  auto& model = o.AddComponent<ModelRenderer>();
  model.Model = body.Model;
  model.Tint = kPaints[static_cast<std::size_t>(n) % std::size(kPaints)];
  auto& car = o.AddComponent<TrafficCar>();
  car.Type = body.Kind;
  car.Width = body.Size.x;
  car.Length = body.Size.z;
  return car;
}

}  // namespace

void TrafficBuilder::BuildTown(World& world, LevelHandler& handler,
                               std::shared_ptr<const RoadNetwork> roads,
                               std::shared_ptr<const RoadNetwork> streets, float pavementWidth) {
  if (handler.PlaySceneUI && handler.PlaySceneUI->MiniMapUI && handler.MiniMap) {
    handler.PlaySceneUI->MiniMapUI->AddComponent<MinimapInset>().Route = handler.MiniMap;
  }
  if (auto* arrow = handler.Arrow ? handler.Arrow->GetComponent<ArrowFollow>() : nullptr) {
    arrow->Route = handler.MiniMap;
  }
  if (!roads || !streets) {
    Log::Error("GamePlay: no road network; no traffic and no routes");
    return;
  }
  if (handler.MiniMap) handler.MiniMap->Network = std::move(roads);
  if (!handler.CityEnvironment) return;
  TrafficSignalController& signals = BuildSignals(world, *handler.CityEnvironment, streets);
  if (!handler.Traffic) return;
  handler.Traffic->SetParent(handler.CityEnvironment);
  std::vector<BoxCollider*> buses;
  for (GameObject* bus : handler.Buses) {
    if (const Player* p = bus ? bus->GetComponent<Player>() : nullptr; p && p->BodyBoxCollider) {
      buses.push_back(p->BodyBoxCollider);
    }
  }
  const Mix mix;
  // The run's seed picks the traffic and the people; seed 1 (the default) gives the streets
  // the levels were tuned on (traffic 1, people 3).
  const std::uint64_t seed = world.GetRandom().LastSeed();
  BuildTraffic(world, *handler.Traffic, streets, &signals, buses, mix).Seed = seed;
  BuildPedestrians(world, *handler.CityEnvironment, streets, buses, mix.People, pavementWidth)
      .Seed = seed + 2;
}

PedestrianCrowd& TrafficBuilder::BuildPedestrians(World& world, GameObject& parent,
                                                  std::shared_ptr<const RoadNetwork> network,
                                                  const std::vector<BoxCollider*>& buses, int count,
                                                  float pavementWidth) {
  GameObject& root = world.CreateObject("Pedestrians", &parent);
  auto& crowd = root.AddComponent<PedestrianCrowd>();
  crowd.Network = std::move(network);
  crowd.Obstacles = buses;
  crowd.PavementWidth = pavementWidth;
  // Without a street there is no pavement to walk.
  if (!crowd.Network || crowd.Network->Empty()) return crowd;
  for (int i = 0; i < count; ++i) {
    GameObject& person = world.CreateObject("Pedestrian" + std::to_string(i + 1), &root);
    auto& model = person.AddComponent<ModelRenderer>();
    model.Model = "pedestrian";
    model.Tint = kPaints[static_cast<std::size_t>(i * 3) % std::size(kPaints)];
    crowd.People.push_back(&person.AddComponent<Pedestrian>());
  }
  return crowd;
}

TrafficSignalController& TrafficBuilder::BuildSignals(
    World& world, GameObject& streets, const std::shared_ptr<const RoadNetwork>& network) {
  GameObject& root = world.CreateObject("TrafficLights", &streets);
  auto& controller = root.AddComponent<TrafficSignalController>();
  controller.Network = network;
  if (!network) return controller;
  const RoadNetwork& net = *network;
  for (std::size_t n = 0; n < net.Nodes().size(); ++n) {
    const RoadNetwork::Node& node = net.Nodes()[n];
    if (!node.Signals) continue;
    // One head per road coming in, beside its outermost lane.
    for (int laneIndex : net.LanesInto(static_cast<int>(n))) {
      const RoadNetwork::Lane& lane = net.Lanes()[laneIndex];
      if (lane.Index != net.Roads()[lane.Road].Lanes - 1) continue;
      const Vector3 right{lane.Direction.z, 0, -lane.Direction.x};
      GameObject& head = world.CreateObject(
          "TrafficLight_" + node.Id + "_from_" + net.Nodes()[lane.From].Id, &root);
      head.GetTransform().SetPosition(lane.End + right * (net.LaneWidth() / 2 + kKerbClearance));
      head.GetTransform().SetRotation(Quaternion::LookRotation(-lane.Direction));
      auto& pole = head.AddComponent<BoxCollider>();
      pole.Size = {0.3f, kPoleHeight, 0.3f};
      pole.Center = {0, kPoleHeight / 2, 0};
      head.AddComponent<ModelRenderer>().Model = "traffic_light";
      // A head starts red (the light's first state) until the controller's first change.
      head.AddComponent<Animator>().SetBool("Red", true);
      auto& light = head.AddComponent<TrafficLight>();
      light.Node = static_cast<int>(n);
      light.Road = lane.Road;
      controller.Lights.push_back(&light);
    }
  }
  return controller;
}

TrafficSystem& TrafficBuilder::BuildTraffic(World& world, GameObject& traffic,
                                            std::shared_ptr<const RoadNetwork> network,
                                            TrafficSignalController* signals,
                                            const std::vector<BoxCollider*>& buses, Mix mix) {
  auto& system = traffic.AddComponent<TrafficSystem>();
  system.Network = std::move(network);
  system.Signals = signals;
  system.Obstacles = buses;
  // With no road open to traffic there is nowhere to drive: no cars, rather than idle bodies
  // heaped at the origin for the physics to pair.
  if (!system.Network || system.Network->Empty()) return system;
  int n = 0;
  for (auto [count, body] :
       {std::pair{mix.Buses, &kBus}, std::pair{mix.Vans, &kVan}, std::pair{mix.Cars, &kCar}}) {
    for (int i = 0; i < count; ++i) system.Cars.push_back(&MakeVehicle(world, traffic, *body, ++n));
  }
  return system;
}

}  // namespace sb
