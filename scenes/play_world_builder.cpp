#include "scenes/play_world_builder.h"

#include <initializer_list>
#include <string>
#include <tuple>

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/minimap/minimap_marker.h"
#include "platform/minimap/minimap_route.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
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
#include "scenes/level_data_file.h"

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
  Make(w, "BusStopSign", &stop, {3, 0, 0});
  (v.PickUp ? d.PickPoints : d.DropPoints).push_back(&stop);
  d.MinimapDestinations.push_back(&Make(w, "Destination1", &level, {0, 0, 40}));
  d.DropPoint = &Volume(w, "School", "School", &level, {0, 0, 120}, false);
  d.DropPoint->AddComponent<MinimapMarker>();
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
    d.CheckPoints.push_back(&Volume(w, "CheckPoint" + std::to_string(i + 1), "CP", &level,
                                    {0, 0, 30.0f + 30 * i}, false));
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
  }
  Water(w, level);
  d.TransBusesMainObject = &Make(w, "TransBusesMainObject", &bay);
  for (int b = 0; b < kBuses; ++b) {
    d.TranBusInParkingPoint.push_back(
        &Make(w, "TranBus" + std::to_string(b + 1), d.TransBusesMainObject, {}, false));
  }
  return d;
}

}  // namespace

void PlayWorldBuilder::Build(World& world, PlaySceneUI& ui, const LevelDataFile& levels) {
  GameObject& root = Make(world, "PlayWorld", nullptr);
  GameObject& handlerObject = Make(world, "LevelHandler", &root);
  auto& handler = handlerObject.AddComponent<LevelHandler>();
  handler.PlaySceneUI = &ui;
  ui.LevelHandler = &handler;
  handler.CityEnvironment = &Make(world, "CityEnvironment", &root);
  GameObject& ground = Make(world, "Ground", handler.CityEnvironment, {0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().Size = {400, 1, 400};
  handler.MultistoryEnvironment = &Make(world, "MultistoryEnvironment", &root, {}, false);
  GameObject& floor = Make(world, "Floor", handler.MultistoryEnvironment, {0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().Size = {400, 1, 400};
  handler.RainParticles = &Make(world, "RainParticles", &root, {}, false);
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
  GameObject& passenger = Make(world, "PassengerLevels", &root);
  for (const auto& v : levels.Passenger) {
    handler.PassengerLevels.push_back(&PassengerLevel(world, passenger, v));
  }
  GameObject& parking = Make(world, "ParkingLevels", &root);
  for (std::size_t i = 0; i < levels.Parking.size(); ++i) {
    handler.ParkingLevels.push_back(
        &ParkingLevel(world, parking, "ParkingLevel" + std::to_string(i + 1), levels.Parking[i]));
  }
  GameObject& multistorey = Make(world, "MultistoreyLevels", &root);
  for (std::size_t i = 0; i < levels.Multistorey.size(); ++i) {
    handler.MultistoreyLevels.push_back(&ParkingLevel(
        world, multistorey, "MultistoreyLevel" + std::to_string(i + 1), levels.Multistorey[i]));
  }
}

}  // namespace sb
