#include "scenes/play_world_builder.h"

#include <exception>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/minimap/minimap_marker.h"
#include "platform/minimap/minimap_route.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sky.h"
#include "platform/ui/image.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/chase_camera.h"
#include "play/arrow_follow.h"
#include "play/back_parking_detection.h"
#include "play/level_handler.h"
#include "play/parking_level_data.h"
#include "play/passenger_level_data.h"
#include "play/passenger_move.h"
#include "play/play_scene_ui.h"
#include "play/player.h"
#include "play/target_camera.h"
#include "scenes/content_object_builder.h"
#include "scenes/level_data_file.h"
#include "scenes/multistorey_builder.h"
#include "scenes/play_content.h"
#include "scenes/town_builder.h"
#include "scenes/traffic_builder.h"

namespace sb {
namespace {

constexpr int kBuses = 4;
constexpr int kChildrenPerStop = 3;
// Names from the walkers' path table, so each child of a stop takes its own path and seat.
constexpr const char* kChildNames[kChildrenPerStop] = {"Boy1", "Girl1", "Boy2"};
constexpr int kBoardingPaths = 8;
constexpr int kAlightingPaths = 6;
// The door is on the right, just behind the front axle; the children wait beyond it.
constexpr Vector3 kOutsideDoor{2.4f, 0, 4.2f};
constexpr Vector3 kInsideDoor{0.6f, 0.6f, 4.2f};
constexpr float kWaitingX = 4;

GameObject& Make(World& w, const std::string& name, GameObject* parent, Vector3 at = {},
                 bool active = true) {
  GameObject& o = w.CreateObject(name, parent);
  o.GetTransform().SetLocalPosition(at);
  o.SetActive(active);
  return o;
}

// Colours of the fixture world, chosen so the road, the goals and the hazards read apart.
constexpr Color kGrass{0.36f, 0.55f, 0.3f, 1};
constexpr Color kConcrete{0.55f, 0.56f, 0.58f, 1};
constexpr Color kAsphalt{0.22f, 0.23f, 0.25f, 1};
constexpr Color kLine{0.95f, 0.95f, 0.95f, 1};
constexpr Color kStopBlue{0.2f, 0.45f, 0.95f, 1};
constexpr Color kCheckGreen{0.2f, 0.85f, 0.3f, 1};
constexpr Color kMarkYellow{1, 0.8f, 0.1f, 1};
constexpr Color kGhost{1, 0.95f, 0.5f, 1};
constexpr Color kWater{0.15f, 0.4f, 0.85f, 1};
constexpr Color kBusYellow{1, 0.72f, 0.05f, 1};
constexpr Color kGlass{0.12f, 0.16f, 0.22f, 1};
constexpr Color kTyre{0.08f, 0.08f, 0.08f, 1};
constexpr Color kBrick{0.7f, 0.3f, 0.22f, 1};
constexpr Color kChildColours[] = {
    {0.9f, 0.25f, 0.2f, 1}, {0.85f, 0.3f, 0.75f, 1}, {0.2f, 0.6f, 0.9f, 1}};

void Paint(GameObject& o, Vector3 size, Color color) {
  auto& mesh = o.AddComponent<MeshRenderer>();
  mesh.Size = size;
  mesh.Material = Material::Make(o.Name(), color);
}

// A drawn-only child: trigger volumes and bodies keep their own shapes, the look sits beside.
GameObject& Visual(World& w, GameObject& parent, const std::string& name, Vector3 at, Vector3 size,
                   Color color) {
  GameObject& o = Make(w, name, &parent, at);
  Paint(o, size, color);
  return o;
}

// A flat patch lying on the road, just above it so it never flickers against it.
GameObject& Patch(World& w, GameObject& parent, const std::string& name, Vector3 at, Vector3 size,
                  Color color) {
  return Visual(w, parent, name, {at.x, at.y + 0.03f, at.z}, {size.x, 0.02f, size.z}, color);
}

// Two posts and a bar over a trigger the bus drives through.
void Gate(World& w, GameObject& volume, Color color) {
  for (float x : {-2.3f, 2.3f}) {
    Visual(w, volume, x < 0 ? "GatePostLeft" : "GatePostRight", {x, 1.75f, 0}, {0.3f, 3.5f, 0.3f},
           color);
  }
  Visual(w, volume, "GateBar", {0, 3.6f, 0}, {4.9f, 0.3f, 0.3f}, color);
}

// The corners of a bay, where the bus's sensors look down at its marks.
constexpr Vector3 kMarks[] = {
    {-1.2f, 0, 5.5f}, {1.2f, 0, 5.5f}, {-1.2f, 0, -5.5f}, {1.2f, 0, -5.5f}};
constexpr float kSensorHeight = 0.6f;

GameObject& Volume(World& w, const std::string& name, const std::string& tag, GameObject* parent,
                   Vector3 at, bool active) {
  GameObject& o = Make(w, name, parent, at, active);
  o.SetTag(tag);
  auto& box = o.AddComponent<BoxCollider>();
  box.IsTrigger = true;
  box.Size = {4, 3, 12};
  return o;
}

// A pond beside the road: driving into it loses the level.
void Water(World& w, GameObject& level) {
  GameObject& water = Volume(w, "Water", "Water", &level, {-30, 0, 20}, true);
  water.GetComponent<BoxCollider>()->Size = {10, 2, 10};
  Patch(w, water, "WaterSurface", {}, {10, 0, 10}, kWater);
}

// Seat `i` of the bus: two by two from the front.
Vector3 Seat(int i) {
  return {i % 2 == 0 ? -0.6f : 0.6f, 0.9f, 2.5f - 1.2f * static_cast<float>(i / 2)};
}

GameObject& Path(World& w, GameObject& parent, const std::string& name,
                 std::initializer_list<Vector3> points) {
  GameObject& path = Make(w, name, &parent);
  int n = 0;
  for (Vector3 at : points) Make(w, "Waypoint" + std::to_string(++n), &path, at);
  return path;
}

// Boarding paths end on a seat; alighting paths start at the door and end on the pavement.
void WalkingPaths(World& w, GameObject& bus, Player& p) {
  GameObject& boarding = Make(w, "GroundToBusWaypoints", &bus);
  for (int i = 0; i < kBoardingPaths; ++i) {
    p.GroundToBusWaypoints.push_back(&Path(w, boarding, "BoardingPath" + std::to_string(i + 1),
                                           {kOutsideDoor, kInsideDoor, Seat(i)}));
  }
  GameObject& alighting = Make(w, "BusToGroundWaypoints", &bus);
  for (int i = 0; i < kAlightingPaths; ++i) {
    const Vector3 pavement{kWaitingX + 0.5f, 0, 1.0f + static_cast<float>(i)};
    p.BusToGroundWaypoints.push_back(&Path(w, alighting, "AlightingPath" + std::to_string(i + 1),
                                           {kInsideDoor, kOutsideDoor, pavement}));
  }
}

// A child who walks when the bus lets it: disabled until then.
PassengerMove& Walker(World& w, GameObject& parent, const std::string& name, Vector3 at) {
  GameObject& child = Make(w, name, &parent, at);
  child.AddComponent<Animator>();
  // Each child in its own colour, so a group of three reads as three.
  const auto k = static_cast<std::size_t>(name.front() + name.back()) % std::size(kChildColours);
  Visual(w, child, "Figure", {0, 0.6f, 0}, {0.45f, 1.2f, 0.35f}, kChildColours[k]);
  auto& walker = child.AddComponent<PassengerMove>();
  walker.SetEnabled(false);
  return walker;
}

// A waiting child: a person the bus must not touch.
void WaitingChild(World& w, GameObject& parent, int k) {
  PassengerMove& walker =
      Walker(w, parent, kChildNames[k], {kWaitingX, 0, 3.0f + static_cast<float>(k)});
  GameObject& child = walker.Object();
  child.SetTag("Passenger");
  auto& body = child.AddComponent<CapsuleCollider>();
  body.IsTrigger = true;
  body.Radius = 0.3f;
  body.Height = 1.2f;
  body.Center = {0, 0.6f, 0};
}

// Four sensors at the corners looking down at the bay's marks.
void ParkingSensors(World& w, GameObject& detection, Player& p) {
  const Quaternion down = Quaternion::LookRotation({0, -1, 0}, {0, 0, 1});
  for (auto [name, at, corner] :
       {std::tuple{"SensorFL", kMarks[0], 0}, std::tuple{"SensorFR", kMarks[1], 1},
        std::tuple{"SensorBL", kMarks[2], 2}, std::tuple{"SensorBR", kMarks[3], 3}}) {
    GameObject& sensor = Make(w, name, &detection, {at.x, kSensorHeight, at.z});
    sensor.GetTransform().SetLocalRotation(down);
    auto& d = sensor.AddComponent<BackParkingDetection>();
    d.Player = &p;
    d.FL = corner == 0;
    d.FR = corner == 1;
    d.BL = corner == 2;
    d.BR = corner == 3;
  }
}

// The bus's look: a shell a hair larger than its body box (which would otherwise show through
// in grey), a band of windows and four wheels.
void BusBody(World& w, GameObject& bus, Vector3 centre, Vector3 size) {
  GameObject& look = Make(w, "BusLook", &bus);
  Visual(w, look, "Shell", centre, {size.x + 0.04f, size.y + 0.04f, size.z + 0.04f}, kBusYellow);
  Visual(w, look, "Windows", {centre.x, centre.y + 0.75f, centre.z + 0.2f},
         {size.x + 0.08f, 0.9f, size.z - 1.2f}, kGlass);
  Visual(w, look, "Windscreen", {centre.x, centre.y + 0.6f, centre.z + size.z / 2},
         {size.x - 0.3f, 1.2f, 0.1f}, kGlass);
  for (float x : {-1.1f, 1.1f}) {
    for (float z : {3.8f, -3.2f}) {
      Visual(w, look, "Wheel", {x, 0.5f, z}, {0.4f, 1.0f, 1.0f}, kTyre);
    }
  }
}

Player& Bus(World& w, PlaySceneUI& ui, int index, const LevelDataFile& levels) {
  GameObject& bus = Make(w, "Bus" + std::to_string(index + 1), nullptr, {}, false);
  bus.SetTag("Player");
  auto& body = bus.AddComponent<Rigidbody>();
  body.Mass = 11000;
  auto& box = bus.AddComponent<BoxCollider>();
  bus.AddComponent<CarController>();
  Make(w, "All Audio Sources", &bus);
  Player& p = bus.AddComponent<Player>();
  p.PlaySceneUI = &ui;
  p.BodyBoxCollider = &box;
  // The body rides on its wheels, clear of the road.
  p.BCentreForCity = p.BCentreForMP = {0, 2.0f, 0.5f};
  box.Center = p.BCentreForCity;
  box.Size = p.BCSizeForCity;
  p.BCSizeForMP = {2.5f, 3.0f, 11.5f};
  BusBody(w, bus, p.BCentreForCity, p.BCSizeForCity);
  GameObject& bar = Make(w, "ParkingImage", &bus, {}, false);
  p.ParkingImage = &bar.AddComponent<Image>();
  p.ParkingImage->FillAmount = 0;
  p.Doors = &Make(w, "Doors", &bus);
  p.Doors->AddComponent<Animator>();
  p.Headlights = &Make(w, "Headlights", &bus, {0, 1, 6}, false);
  p.Lights = &Make(w, "Lights", &bus, {}, false);
  GameObject& cameras = Make(w, "AllCamerasObject", &bus);
  p.AllCamerasObject = &cameras;
  for (int i = 0; i < 3; ++i) {
    GameObject& c = Make(w, "PlayerCamera" + std::to_string(i + 1), &cameras,
                         {0, 3.0f + i, -8.0f + 4 * i}, i == 0);
    c.AddComponent<Camera>();
    p.PlayerCameras.push_back(&c);
  }
  GameObject& chase = Make(w, "VehicleCamera", &bus);
  chase.AddComponent<Camera>().Depth = 1;
  chase.AddComponent<ChaseCamera>().Target = &bus;
  p.VehicleCamera = &chase;
  p.CutSceneCameraDriver = &Make(w, "CutSceneCameraDriver", &bus, {0.5f, 2, 5}, false);
  p.CutSceneCameraDriver->AddComponent<Camera>().Depth = 2;
  auto cutCamera = [&](const std::string& name) {
    GameObject& o = Make(w, name, &bus, {}, false);
    o.AddComponent<Camera>().Depth = 2;
    return &o.AddComponent<TargetCamera>();
  };
  p.ParkingPointCamera = cutCamera("ParkingPointCamera");
  p.DropPointCamera = cutCamera("DropPointCamera");
  p.LevelCompleteCamera = cutCamera("LevelCompleteCamera");
  p.ParkingPointTargetView = &Make(w, "ParkingPointTargetView", &bus, {6, 3, 4}).GetTransform();
  p.DropPointTagetView = &Make(w, "DropPointTagetView", &bus, {8, 4, 10}).GetTransform();
  p.LevelCompleteTargetView = &Make(w, "LevelCompleteTargetView", &bus, {10, 6, 10}).GetTransform();
  p.ParkingDetection = &Make(w, "ParkingDetection", &bus, {}, false);
  ParkingSensors(w, *p.ParkingDetection, p);
  WalkingPaths(w, bus, p);
  GameObject& seated = Make(w, "DummyKidsOnBus", &bus);
  GameObject& school = Make(w, "DummyKidsToGoInSchool", &bus, {}, false);
  for (std::size_t l = 0; l < LevelDataFile::kPassengerLevels; ++l) {
    GameObject& row = Make(w, "Level" + std::to_string(l + 1), &seated, {}, false);
    // A drop-off level starts with its children on their seats.
    if (!levels.Passenger[l].PickUp) {
      for (int k = 0; k < kChildrenPerStop; ++k) {
        const int seat = PassengerMove::BoardingPathIndex(kChildNames[k]);
        Walker(w, row, kChildNames[k], Seat(seat)).IsGoingToDrop = true;
      }
    }
    p.DummyKidsOnBus.push_back(&row);
    p.DummyKidsToGoInSchool.push_back(
        &Make(w, "Level" + std::to_string(l + 1), &school, {}, false));
  }
  return p;
}

PassengerLevelData& PassengerLevel(World& w, GameObject& parent, const LevelDataFile::Level& v) {
  GameObject& level = Make(w, v.Title, &parent, {}, false);
  auto& d = level.AddComponent<PassengerLevelData>();
  d.IsSunny = v.Sunny;
  d.IsRainy = v.Rainy;
  d.LevelTime = v.Time;
  d.LevelReward = v.Reward;
  d.LevelInstruction = v.Instruction;
  d.SkipDriverCutSceneCamera = v.SkipDriverCutScene;
  d.IsPickLevel = v.PickUp;
  d.IsDropLevel = !v.PickUp;
  d.IsLevelCompleteAtSchool = v.PickUp && v.School;
  d.ShowKidsOrTeacherAtSchool = v.KidsAtSchool;
  d.TotalNumberOfKidsToDrop = kChildrenPerStop;
  d.LevelStartPosition = &Make(w, "LevelStartPosition", &level);
  d.CutSceneCameraKids = &Make(w, "CutSceneCameraKids", &level, {5, 3, 30});
  d.CutSceneCameraKids->AddComponent<Camera>().Depth = 2;
  GameObject& stop =
      Volume(w, "Stop1", v.PickUp ? "PickPoint" : "DropPoint", &level, {0, 0, 40}, true);
  stop.AddComponent<MinimapMarker>();
  GameObject& kids = Make(w, "Passengers", &stop);
  kids.SetTag("Passenger");
  for (int k = 0; k < kChildrenPerStop; ++k) {
    // A drop-off stop counts the children it lets off by its places on the pavement.
    if (v.PickUp) {
      WaitingChild(w, kids, k);
    } else {
      Make(w, "Place" + std::to_string(k + 1), &kids, {kWaitingX + 0.5f, 0, 1.0f + k}, false);
    }
  }
  Paint(Make(w, "BusStopSign", &stop, {3, 0, 0}), {0.15f, 5, 0.15f}, kStopBlue);
  Patch(w, stop, "StopMark", {}, {4, 0, 12}, kStopBlue);
  (v.PickUp ? d.PickPoints : d.DropPoints).push_back(&stop);
  d.MinimapDestinations.push_back(&Make(w, "Destination1", &level, {0, 0, 40}));
  d.DropPoint = &Volume(w, "School", "School", &level, {0, 0, 120}, false);
  d.DropPoint->AddComponent<MinimapMarker>();
  Patch(w, *d.DropPoint, "SchoolMark", {}, {4, 0, 12}, kStopBlue);
  Visual(w, *d.DropPoint, "SchoolBuilding", {12, 4, 0}, {12, 8, 20}, kBrick);
  Water(w, level);
  return d;
}

ParkingLevelData& ParkingLevel(World& w, GameObject& parent, const std::string& name,
                               const LevelDataFile::Level& v) {
  GameObject& level = Make(w, name, &parent, {}, false);
  auto& d = level.AddComponent<ParkingLevelData>();
  d.IsSunny = v.Sunny;
  d.IsRainy = v.Rainy;
  d.IsInsideMultistorey = v.InsideMultistorey;
  d.LevelTime = v.Time;
  d.LevelReward = v.Reward;
  d.LevelInstruction = v.Instruction;
  d.LevelStartPosition = &Make(w, "LevelStartPosition", &level);
  for (int i = 0; i < 2; ++i) {
    GameObject& cp = Volume(w, "CheckPoint" + std::to_string(i + 1), "CP", &level,
                            {0, 0, 30.0f + 30 * i}, false);
    Gate(w, cp, kCheckGreen);
    d.CheckPoints.push_back(&cp);
  }
  GameObject& bay = Volume(w, "ParkingPoint", "Parking", &level, {0, 0, 100}, false);
  d.ParkingPoint = &bay;
  const char* marks[] = {"FL", "FR", "BL", "BR"};
  for (int i = 0; i < 4; ++i) {
    GameObject& mark = Make(w, marks[i], &bay, kMarks[i]);
    mark.SetTag(marks[i]);
    auto& box = mark.AddComponent<BoxCollider>();
    box.IsTrigger = true;
    box.Size = {0.6f, 0.2f, 0.6f};
    Paint(mark, {0.6f, 0.06f, 0.6f}, kMarkYellow);
  }
  // The bay's outline turns yellow once the bus stands in it.
  d.Yellow = Material::Make("Yellow", kMarkYellow);
  const std::tuple<const char*, Vector3, Vector3> lines[] = {
      {"BayLineLeft", {-1.6f, 0, 0}, {0.15f, 0, 12.4f}},
      {"BayLineRight", {1.6f, 0, 0}, {0.15f, 0, 12.4f}},
      {"BayLineFront", {0, 0, 6.2f}, {3.35f, 0, 0.15f}},
      {"BayLineBack", {0, 0, -6.2f}, {3.35f, 0, 0.15f}}};
  for (const auto& [lineName, at, size] : lines) {
    d.ParkingPointMesh.push_back(
        Patch(w, bay, lineName, at, size, kLine).GetComponent<MeshRenderer>());
  }
  Water(w, level);
  d.TransBusesMainObject = &Make(w, "TransBusesMainObject", &bay);
  for (int b = 0; b < kBuses; ++b) {
    GameObject& ghost =
        Make(w, "TranBus" + std::to_string(b + 1), d.TransBusesMainObject, {}, false);
    Visual(w, ghost, "Outline", {0, 0.1f, 0.5f}, {2.6f, 0.05f, 11.6f}, kGhost);
    d.TranBusInParkingPoint.push_back(&ghost);
  }
  return d;
}

// The town and the car park; a file that could not be read leaves bare ground in its place,
// and its levels are not played (the scene reports them).
void BuildEnvironments(ContentObjectBuilder& b, LevelHandler& handler, const PlayContent& c) {
  try {
    if (c.HasTown) TownBuilder::Build(b, *handler.CityEnvironment, c.Town, c.RoadsFile);
  } catch (const std::exception& e) {
    Log::Error(std::string("GamePlay: ") + e.what());
  }
  if (c.HasCarPark) {
    MultistoreyBuilder::Build(b, *handler.MultistoryEnvironment, c.CarPark);
  }
  for (GameObject* env : {handler.CityEnvironment, handler.MultistoryEnvironment}) {
    if (env->ChildCount() > 0) continue;
    GameObject& ground = b.Make("Ground", env, {0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().Size = {400, 1, 400};
    Paint(ground, {400, 1, 400}, kGrass);
  }
}

// Sun, skies and rain: the weather of each level picks among them when it starts.
void Weather(World& w, LevelHandler& handler, GameObject& root) {
  GameObject& sun = Make(w, "CityEnvDirectionalLight", &root, {0, 80, 0});
  // High and from the front left of a bus driving north.
  sun.GetTransform().SetLocalRotation(Quaternion::Euler(55, 150, 0));
  auto& light = sun.AddComponent<Light>();
  light.Color = {1, 0.97f, 0.9f, 1};
  light.Intensity = 1.2f;
  handler.CityEnvDirectionalLight = &light;
  auto sky = std::make_shared<Material>();
  sky->Name = "CitySky";
  sky->Color = {0.435f, 0.714f, 0.941f, 1};
  sky->HorizonColor = {0.867f, 0.945f, 1, 1};
  handler.CitySky = sky;
  auto rainSky = std::make_shared<Material>();
  rainSky->Name = "CityRainSky";
  rainSky->Color = {0.369f, 0.42f, 0.471f, 1};
  rainSky->HorizonColor = {0.663f, 0.706f, 0.745f, 1};
  handler.CityRainSky = rainSky;
  Sky::Of(w).Material = sky;
  handler.RainParticles = &Make(w, "RainParticles", &root, {0, 25, 0}, false);
  auto& rain = handler.RainParticles->AddComponent<ParticleSystem>();
  rain.Kind = ParticleSystem::Effect::Rain;
  rain.Color = {0.75f, 0.8f, 0.9f, 0.6f};
  rain.MaxParticles = 3000;
  rain.EmissionRate = 1500;
  rain.PlayOnEnable = true;
}

}  // namespace

void PlayWorldBuilder::Build(World& world, PlaySceneUI& ui, const PlayContent& content) {
  const LevelDataFile& levels = content.Levels;
  ContentObjectBuilder builder(world);
  GameObject& root = Make(world, "PlayWorld", nullptr);
  GameObject& handlerObject = Make(world, "LevelHandler", &root);
  auto& handler = handlerObject.AddComponent<LevelHandler>();
  handler.PlaySceneUI = &ui;
  ui.LevelHandler = &handler;
  handler.CityEnvironment = &Make(world, "CityEnvironment", &root);
  handler.MultistoryEnvironment = &Make(world, "MultistoryEnvironment", &root, {}, false);
  BuildEnvironments(builder, handler, content);
  Weather(world, handler, root);
  handler.Traffic = &Make(world, "Traffic", &root);
  handler.Arrow = &Make(world, "Arrow", &root, {}, false);
  handler.Arrow->AddComponent<ArrowFollow>();
  GameObject& map = Make(world, "MiniMapObj", &root, {}, false);
  handler.MiniMap = &map.AddComponent<MinimapRoute>();
  ui.MiniMapObj = &map;

  for (int b = 0; b < kBuses; ++b) {
    Player& bus = Bus(world, ui, b, levels);
    bus.LevelHandler = &handler;
    handler.Buses.push_back(&bus.Object());
  }
  TrafficBuilder::BuildTown(world, handler, content.RoadsFile);
  GameObject& passenger = Make(world, "PassengerLevels", &root);
  for (const auto& v : levels.Passenger) {
    handler.PassengerLevels.push_back(&PassengerLevel(world, passenger, v));
  }
  GameObject& parking = Make(world, "ParkingLevels", &root);
  for (std::size_t i = 0; i < levels.Parking.size(); ++i) {
    handler.ParkingLevels.push_back(
        &ParkingLevel(world, parking, "ParkingLevel" + std::to_string(i + 1), levels.Parking[i]));
  }
  GameObject& multistorey =
      Make(world, "MultistoreyLevels", &root, content.CarPark.Origin + Vector3{0, 0, -65});
  for (std::size_t i = 0; i < levels.Multistorey.size(); ++i) {
    handler.MultistoreyLevels.push_back(&ParkingLevel(
        world, multistorey, "MultistoreyLevel" + std::to_string(i + 1), levels.Multistorey[i]));
  }
}

}  // namespace sb
