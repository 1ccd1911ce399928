#include "scenes/play_world_builder.h"

#include <algorithm>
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
#include "platform/render/model_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sky.h"
#include "platform/ui/image.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/chase_camera.h"
#include "play/arrow_follow.h"
#include "play/back_parking_detection.h"
#include "play/bay_marks.h"
#include "play/checkpoint_gates.h"
#include "play/last_view_camera.h"
#include "play/level_handler.h"
#include "play/parents_move.h"
#include "play/parking_level_data.h"
#include "play/passenger_level_data.h"
#include "play/passenger_move.h"
#include "play/play_scene_ui.h"
#include "play/player.h"
#include "play/school_walk.h"
#include "play/stop_progress.h"
#include "play/target_camera.h"
#include "play/vehicle_smoke.h"
#include "scenes/content_object_builder.h"
#include "scenes/level_data_file.h"
#include "scenes/multistorey_builder.h"
#include "scenes/play_content.h"
#include "scenes/town_builder.h"
#include "scenes/traffic_builder.h"

namespace sb {
namespace {

constexpr int kBuses = 4;
// The renderer draws the active camera of highest depth: the chase camera is 1, the bus's own
// cameras above it, the cut-scene cameras above those.
constexpr int kBusCameraDepth = 2;
constexpr int kCutSceneCameraDepth = 3;
constexpr float kDoorGlideSpeed = 0.4f;           // of the way left, a second
constexpr float kLevelCompleteGlideSpeed = 0.6f;  // its shot lasts 3 s
constexpr int kLastViewCameraDepth = -100;        // drawn only when no other camera is on
constexpr int kBoardingPaths = 8;
constexpr int kAlightingPaths = 6;
// The door is on the right, just behind the front axle; the children wait beyond it.
constexpr Vector3 kOutsideDoor{2.4f, 0, 4.2f};
constexpr Vector3 kInsideDoor{0.6f, 0.6f, 4.2f};
// Children wait on the pavement beside the stop, one behind the other.
constexpr float kWaitingX = 3.4f;
// The school cut-scene: seconds between the children setting off, and metres before and after
// the gate where they line up for it.
constexpr float kSchoolWalkSpacing = 0.7f;
constexpr float kSchoolGateApproach = 1.5f;
constexpr float kWaitingSpacing = 1.1f;
constexpr float kChildSpeed = 1.6f;
constexpr float kParentSpeed = 1.4f;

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
constexpr Color kBrick{0.7f, 0.3f, 0.22f, 1};
constexpr Color kChildColours[] = {
    {0.9f, 0.28f, 0.3f, 1}, {0.18f, 0.75f, 0.42f, 1}, {0.23f, 0.48f, 0.84f, 1}};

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

// The stop's hold drawn on the road: green edges on both sides of the stop's patch, out beyond
// the bus's sides where the driver sees them, growing with the stop bar.
void StopProgressBand(World& w, GameObject& zone) {
  GameObject& progress = Make(w, "StopProgress", &zone);
  auto& p = progress.AddComponent<StopProgress>();
  p.Zone = &zone;
  GameObject& band = Make(w, "StopProgressBand", &progress, {}, false);
  const auto paint = Material::Make("bay_paint", kCheckGreen);
  for (const float x : {-1.75f, 1.75f}) {
    GameObject& edge = Patch(w, band, "Edge", {x, 0.02f, 0}, {0.5f, 0, 1}, kCheckGreen);
    edge.GetComponent<MeshRenderer>()->Material = paint;
  }
  p.Band = &band.GetTransform();
  const auto* box = zone.GetComponent<BoxCollider>();
  p.Length = box ? box->Size.z : 12;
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
  auto& model = child.AddComponent<ModelRenderer>();
  model.Model = name.rfind("Teacher", 0) == 0 ? "parent" : "child";
  model.Tint = kChildColours[k];
  auto& walker = child.AddComponent<PassengerMove>();
  walker.speed = kChildSpeed;
  walker.SetEnabled(false);
  return walker;
}

// A person waiting at a stop, whom the bus must not touch.
void Touchable(GameObject& person, float height) {
  person.SetTag("Passenger");
  auto& body = person.AddComponent<CapsuleCollider>();
  body.IsTrigger = true;
  body.Radius = 0.3f;
  body.Height = height;
  body.Center = {0, height / 2, 0};
}

Vector3 WaitingPlace(std::size_t k) {
  return {kWaitingX, 0, 3.0f - kWaitingSpacing * static_cast<float>(k)};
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

// The bus's look: its model, one of four, on the bus itself (so its body box never shows).
constexpr const char* kBusModels[kBuses] = {"bus_classic", "bus_flat", "bus_mini", "bus_coach"};

void BusBody(GameObject& bus, int index) {
  bus.AddComponent<ModelRenderer>().Model = kBusModels[index % kBuses];
}

Player& Bus(World& w, PlaySceneUI& ui, int index, const LevelDataFile& levels) {
  GameObject& bus = Make(w, "Bus" + std::to_string(index + 1), nullptr, {}, false);
  bus.SetTag("Player");
  auto& body = bus.AddComponent<Rigidbody>();
  body.Mass = 11000;
  auto& box = bus.AddComponent<BoxCollider>();
  bus.AddComponent<CarController>();
  Make(w, "All Audio Sources", &bus);
  // Exhaust smoke from the tail pipe while the engine runs, thicker under throttle.
  auto& smoke = bus.AddComponent<VehicleSmoke>();
  auto& exhaust = Make(w, "Exhaust", &bus, {0.8f, 0.5f, -5.9f}).AddComponent<ParticleSystem>();
  exhaust.Kind = ParticleSystem::Effect::Smoke;
  exhaust.Color = {0.55f, 0.55f, 0.58f, 0.8f};
  smoke.SmokeParticle = {&exhaust};
  Player& p = bus.AddComponent<Player>();
  p.PlaySceneUI = &ui;
  p.BodyBoxCollider = &box;
  // The body rides on its wheels, clear of the road.
  p.BCentreForCity = p.BCentreForMP = {0, 2.0f, 0.5f};
  box.Center = p.BCentreForCity;
  box.Size = p.BCSizeForCity;
  p.BCSizeForMP = {2.5f, 3.0f, 11.5f};
  BusBody(bus, index);
  // The stop bar is on the play interface, where it is drawn.
  if (GameObject* bar = ui.Object().FindDescendant("ParkingImage")) {
    p.ParkingImage = bar->GetComponent<Image>();
  }
  p.Doors = &Make(w, "Doors", &bus);
  p.Doors->AddComponent<Animator>();
  p.Headlights = &Make(w, "Headlights", &bus, {0, 1, 6}, false);
  p.Lights = &Make(w, "Lights", &bus, {}, false);
  GameObject& cameras = Make(w, "AllCamerasObject", &bus);
  p.AllCamerasObject = &cameras;
  // The camera button's views: the chase camera's first (this marker, where the chase camera
  // sits, is where the cut-scene cameras set off from), then the bus's own three, drawn above
  // the chase camera and all clear of the body: over the front, from above, high behind.
  struct View {
    Vector3 At;
    float Pitch;
  };
  const View views[] = {
      {{0, 5, -14}, 12}, {{0, 3.8f, 7.5f}, 10}, {{0, 22, -6}, 70}, {{0, 9, -20}, 22}};
  for (int i = 0; i < 4; ++i) {
    GameObject& c = Make(w, "PlayerCamera" + std::to_string(i + 1), &cameras, views[i].At, i == 0);
    c.GetTransform().SetLocalRotation(Quaternion::Euler(views[i].Pitch, 0, 0));
    if (i > 0) c.AddComponent<Camera>().Depth = kBusCameraDepth;
    p.PlayerCameras.push_back(&c);
  }
  GameObject& chase = Make(w, "VehicleCamera", &bus);
  chase.AddComponent<Camera>().Depth = 1;
  chase.AddComponent<ChaseCamera>().Target = &bus;
  p.VehicleCamera = &chase;
  // The driver's opening shot: from ahead on the kerb side, the door that opens during it low
  // in the picture (below the instruction panel), the windscreen above it.
  const Vector3 driverEye{4.2f, 2.6f, 9.5f};
  p.CutSceneCameraDriver = &Make(w, "CutSceneCameraDriver", &bus, driverEye, false);
  p.CutSceneCameraDriver->GetTransform().SetLocalRotation(
      Quaternion::LookRotation(Vector3{0.8f, 3.2f, 3.0f} - driverEye));
  p.CutSceneCameraDriver->AddComponent<Camera>().Depth = kCutSceneCameraDepth;
  auto cutCamera = [&](const std::string& name) {
    GameObject& o = Make(w, name, &bus, {}, false);
    o.AddComponent<Camera>().Depth = kCutSceneCameraDepth;
    return &o.AddComponent<TargetCamera>();
  };
  p.ParkingPointCamera = cutCamera("ParkingPointCamera");
  p.DropPointCamera = cutCamera("DropPointCamera");
  p.LevelCompleteCamera = cutCamera("LevelCompleteCamera");
  // The cut-scene views look at what they show: the door, the bus. The door and level-complete
  // cameras keep turning to it as they glide from the player's view, and glide fast enough to
  // arrive near their view before the shot ends (the level-complete one is where the results
  // are shown over). Each view lies where the glide from all four of the bus's views keeps clear
  // of the body.
  // The door view stands out over the pavement so that both the door and the children coming to
  // it are in the picture.
  const Vector3 doorFocus{2.2f, 0.9f, 3.2f};
  p.ParkingPointTargetView = &Make(w, "ParkingPointTargetView", &bus, {9, 4.5f, 10}).GetTransform();
  p.ParkingPointTargetView->LookAt(doorFocus);
  p.ParkingPointCamera->Focus = &Make(w, "ParkingPointFocus", &bus, doorFocus).GetTransform();
  p.ParkingPointCamera->Speed = kDoorGlideSpeed;
  // The school cut-scene: from over the bus, the children by the door large in the picture
  // and, behind them, the gate, the yard and the school's door (some 35 m to the bus's right)
  // they walk away to.
  p.DropPointTagetView = &Make(w, "DropPointTagetView", &bus, {0.5f, 5, -3}).GetTransform();
  p.DropPointTagetView->LookAt({10, 1, 2});
  // The level's end: the bus from ahead on its door side, three quarters on.
  const Vector3 busFocus{0, 1.5f, 0};
  p.LevelCompleteTargetView = &Make(w, "LevelCompleteTargetView", &bus, {10, 6, 14}).GetTransform();
  p.LevelCompleteTargetView->LookAt(busFocus);
  p.LevelCompleteCamera->Focus = &Make(w, "LevelCompleteFocus", &bus, busFocus).GetTransform();
  p.LevelCompleteCamera->Speed = kLevelCompleteGlideSpeed;
  p.ParkingDetection = &Make(w, "ParkingDetection", &bus, {}, false);
  ParkingSensors(w, *p.ParkingDetection, p);
  WalkingPaths(w, bus, p);
  GameObject& seated = Make(w, "DummyKidsOnBus", &bus);
  GameObject& school = Make(w, "DummyKidsToGoInSchool", &bus);
  for (std::size_t l = 0; l < levels.Passenger.size(); ++l) {
    const LevelDataFile::Level& level = levels.Passenger[l];
    GameObject& row = Make(w, "Level" + std::to_string(l + 1), &seated, {}, false);
    // A drop-off level starts with its children on their seats, in the order they get off.
    if (!level.PickUp) {
      for (const auto& stop : level.Stops) {
        for (const auto& name : stop.Children) {
          const int seat = PassengerMove::BoardingPathIndex(name);
          Walker(w, row, name, Seat(seat)).IsGoingToDrop = true;
        }
      }
    }
    p.DummyKidsOnBus.push_back(&row);
    // The children the school cut-scene shows on their way in, beside the door.
    GameObject& group = Make(w, "Level" + std::to_string(l + 1), &school, {}, false);
    for (std::size_t k = 0; k < level.SchoolKids.size(); ++k) {
      GameObject& kid = Make(w, level.SchoolKids[k], &group,
                             {kWaitingX + 1.5f + 0.9f * static_cast<float>(k % 3), 0,
                              4.0f - 1.2f * static_cast<float>(k)});
      kid.AddComponent<Animator>();
      kid.AddComponent<ModelRenderer>().Model = "child";
      // One after another through the gate; the school's path is given once the town is built.
      kid.AddComponent<SchoolWalk>().Delay = kSchoolWalkSpacing * static_cast<float>(k);
    }
    p.DummyKidsToGoInSchool.push_back(&group);
  }
  return p;
}

GameObject& At(World& w, const std::string& name, GameObject& parent, const ContentPose& pose,
               bool active = true) {
  GameObject& o = Make(w, name, &parent, {}, active);
  ContentObjectBuilder::Place(o, pose);
  return o;
}

void Coins(ContentObjectBuilder& b, GameObject& level, const std::vector<Vector3>& coins) {
  for (std::size_t i = 0; i < coins.size(); ++i) {
    GameObject& coin = b.Make("Coin" + std::to_string(i + 1), &level, coins[i]);
    coin.SetTag("Coins");
    auto& box = coin.AddComponent<BoxCollider>();
    box.IsTrigger = true;
    box.Size = {1.6f, 2.5f, 1.6f};
    box.Center = {0, 1.25f, 0};
    b.Model(coin, "coin", {0, 1.3f, 0}, 0);
  }
}

// A parent standing behind its child, who walks home along the pavement once the child sits.
ParentsMove& Parent(ContentObjectBuilder& b, GameObject& holder, const std::string& child,
                    Vector3 at, Transform& childTransform) {
  GameObject& parent = b.Make("ParentOf" + child, &holder, {at.x + 1.1f, 0, at.z + 0.4f});
  parent.AddComponent<Animator>();
  b.Model(parent, "parent", {}, 0);
  Touchable(parent, 1.7f);
  auto& move = parent.AddComponent<ParentsMove>();
  move.speed = kParentSpeed;
  move.ChildTarget = &childTransform;
  move.MomSpine = &parent.GetTransform();
  GameObject& way = b.Make("WayHome", &holder);
  move.wayPointsObject = &way;
  for (const Vector3 p : {Vector3{at.x + 1.1f, 0, at.z - 6}, Vector3{at.x + 1.1f, 0, at.z - 24}}) {
    move.wayPoints.push_back(&b.Make("Waypoint", &way, p).GetTransform());
  }
  move.SetEnabled(false);
  return move;
}

// One stop: its volume on the lane, the children (or, dropping off, their places) on the
// pavement to its right, and the parents, who stand apart from the stop so that reaching it
// does not hide them.
void PassengerStop(ContentObjectBuilder& b, World& w, GameObject& level, PassengerLevelData& d,
                   const LevelDataFile::Level& v, std::size_t i) {
  const auto& stop = v.Stops[i];
  const std::string number = std::to_string(i + 1);
  GameObject& volume =
      Volume(w, "Stop" + number, v.PickUp ? "PickPoint" : "DropPoint", &level, {}, i == 0);
  ContentObjectBuilder::Place(volume, stop.Pose);
  volume.AddComponent<MinimapMarker>();
  GameObject& kids = Make(w, "Passengers", &volume);
  kids.SetTag("Passenger");
  GameObject* parents = nullptr;
  for (std::size_t k = 0; k < stop.Children.size(); ++k) {
    const std::string& name = stop.Children[k];
    if (!v.PickUp) {
      Make(w, "Place" + std::to_string(k + 1), &kids, WaitingPlace(k), false);
      continue;
    }
    PassengerMove& walker = Walker(w, kids, name, WaitingPlace(k));
    Touchable(walker.Object(), 1.2f);
    if (std::find(stop.Parents.begin(), stop.Parents.end(), name) == stop.Parents.end()) continue;
    if (!parents) parents = &At(w, "Stop" + number + "Parents", level, stop.Pose);
    walker.HasMomOrDad = true;
    walker.MomOrDad = &Parent(b, *parents, name, WaitingPlace(k), walker.GetTransform());
  }
  b.Model(volume, "bus_stop", {kWaitingX + 0.6f, 0, -1.5f}, 270);
  GameObject& mark = Patch(w, volume, "StopMark", {}, {4, 0, 12}, kStopBlue);
  mark.GetComponent<MeshRenderer>()->Material = Material::Make("bay_paint", kStopBlue);
  StopProgressBand(w, volume);
  (v.PickUp ? d.PickPoints : d.DropPoints).push_back(&volume);
  d.MinimapDestinations.push_back(&At(w, "Destination" + number, level, stop.Pose));
}

PassengerLevelData& PassengerLevel(ContentObjectBuilder& b, World& w, GameObject& parent,
                                   const LevelDataFile::Level& v, const TownFile& town) {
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
  int children = 0;
  for (const auto& stop : v.Stops) children += static_cast<int>(stop.Children.size());
  d.TotalNumberOfKidsToDrop = children;
  d.LevelStartPosition = &At(w, "LevelStartPosition", level, v.Start);
  for (std::size_t i = 0; i < v.Stops.size(); ++i) PassengerStop(b, w, level, d, v, i);
  // The opening shot: the first stop's children, seen from the road ahead of the stop, low
  // in the picture where the level's instruction panel leaves them in sight.
  d.CutSceneCameraKids = &Make(w, "CutSceneCameraKids", &level);
  if (!v.Stops.empty()) {
    const ContentPose& first = v.Stops.front().Pose;
    const Quaternion facing = Quaternion::Euler(0, first.Heading, 0);
    const Vector3 kids = first.Position + facing * Vector3{kWaitingX, 2.2f, 1.5f};
    const Vector3 eye = first.Position + facing * Vector3{-1, 1.8f, 8};
    d.CutSceneCameraKids->GetTransform().SetLocalPosition(eye);
    d.CutSceneCameraKids->GetTransform().SetLocalRotation(Quaternion::LookRotation(kids - eye));
  }
  d.CutSceneCameraKids->AddComponent<Camera>().Depth = kCutSceneCameraDepth;
  d.DropPoint = &Volume(w, "School", "School", &level, {}, false);
  ContentObjectBuilder::Place(*d.DropPoint, town.SchoolStop);
  d.DropPoint->AddComponent<MinimapMarker>();
  Patch(w, *d.DropPoint, "SchoolMark", {}, {4, 0, 12}, kStopBlue)
      .GetComponent<MeshRenderer>()
      ->Material = Material::Make("bay_paint", kStopBlue);
  StopProgressBand(w, *d.DropPoint);
  Coins(b, level, v.Coins);
  return d;
}

ParkingLevelData& ParkingLevel(ContentObjectBuilder& b, World& w, GameObject& parent,
                               const LevelDataFile::Level& v) {
  GameObject& level = Make(w, v.Title, &parent, {}, false);
  auto& d = level.AddComponent<ParkingLevelData>();
  d.IsSunny = v.Sunny;
  d.IsRainy = v.Rainy;
  d.IsInsideMultistorey = v.InsideMultistorey;
  d.IsBackParking = v.ParkingBay.Reverse;
  d.LevelTime = v.Time;
  d.LevelReward = v.Reward;
  d.LevelInstruction = v.Instruction;
  d.LevelStartPosition = &At(w, "LevelStartPosition", level, v.Start);
  auto& gates = level.AddComponent<CheckPointGates>();
  const Vector3 gateSize = ContentObjectBuilder::ModelSize("checkpoint_gate");
  const Vector3 gateScale{8 / gateSize.x, 1, 1};
  for (std::size_t i = 0; i < v.CheckPoints.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    GameObject& cp = Volume(w, "CheckPoint" + number, "CP", &level, {}, false);
    ContentObjectBuilder::Place(cp, v.CheckPoints[i]);
    auto* box = cp.GetComponent<BoxCollider>();
    box->Size = {8, 4, 3};
    box->Center = {0, 2, 0};
    gates.CheckPoints.push_back(&cp);
    gates.Gates.push_back(
        b.Model(cp, "checkpoint_gate", {}, 0, gateScale).GetComponent<ModelRenderer>());
    // Drawn only: the rules' checkpoint stays inactive until it is next.
    GameObject& ahead = At(w, "CheckPointAhead" + number, level, v.CheckPoints[i]);
    auto& look = ahead.AddComponent<ModelRenderer>();
    look.Model = "checkpoint_gate";
    look.Scale = gateScale;
    look.CastShadows = false;
    gates.Previews.push_back(&ahead);
    Patch(w, cp, "CheckPointStripe", {}, {8, 0, 1}, kCheckGreen)
        .GetComponent<MeshRenderer>()
        ->Material = Material::Make("bay_paint", kCheckGreen);
    d.CheckPoints.push_back(&cp);
  }
  GameObject& bay = Volume(w, "ParkingPoint", "Parking", &level, {}, false);
  ContentObjectBuilder::Place(bay, v.ParkingBay.Pose);
  d.ParkingPoint = &bay;
  const char* marks[] = {"FL", "FR", "BL", "BR"};
  auto& markLooks = bay.AddComponent<BayMarks>();
  for (int i = 0; i < 4; ++i) {
    GameObject& mark = Make(w, marks[i], &bay, kMarks[i]);
    mark.SetTag(marks[i]);
    auto& box = mark.AddComponent<BoxCollider>();
    box.IsTrigger = true;
    box.Size = {0.6f, 0.2f, 0.6f};
    Paint(mark, {0.6f, 0.06f, 0.6f}, BayMarks::kWaitingColor);
    auto* paint = mark.GetComponent<MeshRenderer>();
    paint->Material = markLooks.Waiting;
    markLooks.Marks[static_cast<std::size_t>(i)] = paint;
  }
  // The bay's outline turns yellow once the bus stands in it.
  d.Yellow = Material::Make("bay_paint", kMarkYellow);
  d.Green = Material::Make("bay_paint", kLine);
  const std::tuple<const char*, Vector3, Vector3> lines[] = {
      {"BayLineLeft", {-1.6f, 0, 0}, {0.15f, 0, 12.4f}},
      {"BayLineRight", {1.6f, 0, 0}, {0.15f, 0, 12.4f}},
      {"BayLineFront", {0, 0, 6.2f}, {3.35f, 0, 0.15f}},
      {"BayLineBack", {0, 0, -6.2f}, {3.35f, 0, 0.15f}}};
  for (const auto& [lineName, at, size] : lines) {
    GameObject& line = Patch(w, bay, lineName, at, size, kLine);
    line.GetComponent<MeshRenderer>()->Material = d.Green;
    d.ParkingPointMesh.push_back(line.GetComponent<MeshRenderer>());
  }
  d.TransBusesMainObject = &Make(w, "TransBusesMainObject", &bay);
  for (int k = 0; k < kBuses; ++k) {
    GameObject& ghost =
        Make(w, "TranBus" + std::to_string(k + 1), d.TransBusesMainObject, {}, false);
    Visual(w, ghost, "Outline", {0, 0.1f, 0.5f}, {2.6f, 0.05f, 11.6f}, kGhost);
    d.TranBusInParkingPoint.push_back(&ghost);
  }
  for (std::size_t i = 0; i < v.ParkedCars.size(); ++i) {
    GameObject& car = At(w, "ParkedCar" + std::to_string(i + 1), level, v.ParkedCars[i]);
    auto& box = car.AddComponent<BoxCollider>();
    box.Size = {1.9f, 1.5f, 4.4f};
    box.Center = {0, 0.75f, 0};
    auto& model = car.AddComponent<ModelRenderer>();
    model.Model = i % 4 == 3 ? "van" : "car";
    model.Tint = kChildColours[i % std::size(kChildColours)];
  }
  Coins(b, level, v.Coins);
  return d;
}

// The town and the car park; a file that could not be read leaves bare ground in its place,
// and its levels are not played (the scene reports them).
void BuildEnvironments(ContentObjectBuilder& b, LevelHandler& handler, const PlayContent& c) {
  if (c.HasTown) TownBuilder::Build(b, *handler.CityEnvironment, c.Town, *c.Streets);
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
  rainSky->Wetness = 1;  // rain falls, roads shine, lamps go on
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

// The way the school cut-scene's children walk: from the pavement in front of the school's
// gate, through it and across the yard to the school's door, where they go in.
void SchoolPath(World& w, GameObject& root, LevelHandler& handler, const TownFile& town) {
  const ContentObject* gate = nullptr;
  const ContentObject* school = nullptr;
  for (const ContentObject& o : town.Objects) {
    if (o.Kind == "school_gate" && !gate) gate = &o;
    if (o.Kind == "school" && !school) school = &o;
  }
  if (!gate || !school) return;
  const Vector3 g = gate->Pose.Position;
  const Vector3 c = school->Pose.Position;
  // The school's wall facing the gate (its depth runs along z, the way the layout builds it).
  const float towards = g.z < c.z ? -1.0f : 1.0f;
  const Vector3 door{c.x, 0, c.z + towards * (school->Size.z / 2 + 0.3f)};
  GameObject& path = Make(w, "SchoolWalkingPath", &root);
  std::vector<Transform*> points;
  const Vector3 stops[] = {{g.x, 0, g.z + towards * kSchoolGateApproach},
                           {g.x, 0, g.z},
                           {g.x, 0, g.z - towards * kSchoolGateApproach},
                           door};
  for (std::size_t i = 0; i < std::size(stops); ++i) {
    points.push_back(&Make(w, "Point" + std::to_string(i + 1), &path, stops[i]).GetTransform());
  }
  for (GameObject* bus : handler.Buses) {
    const Player* player = bus ? bus->GetComponent<Player>() : nullptr;
    if (!player) continue;
    for (GameObject* group : player->DummyKidsToGoInSchool) {
      for (int i = 0; group && i < group->ChildCount(); ++i) {
        if (auto* walk = group->Child(i)->GetComponent<SchoolWalk>()) walk->WayPoints = points;
      }
    }
  }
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
  // Under the results every camera of the bus is off: the last view stays, bus and all.
  GameObject& lastView = Make(world, "LastViewCamera", &root);
  lastView.AddComponent<Camera>().Depth = kLastViewCameraDepth;
  auto& last = lastView.AddComponent<LastViewCamera>();
  last.Subjects = handler.Buses;
  last.StandIn = &Make(world, "LastViewBus", &root, {}, false);
  last.StandIn->AddComponent<ModelRenderer>();
  TrafficBuilder::BuildTown(world, handler, content.HasRoads ? content.Roads : nullptr,
                            content.Streets, content.Town.Pavement);
  if (content.HasTown) SchoolPath(world, root, handler, content.Town);
  GameObject& passenger = Make(world, "PassengerLevels", &root);
  for (const auto& v : levels.Passenger) {
    handler.PassengerLevels.push_back(&PassengerLevel(builder, world, passenger, v, content.Town));
  }
  GameObject& parking = Make(world, "ParkingLevels", &root);
  for (std::size_t i = 0; i < levels.Parking.size(); ++i) {
    handler.ParkingLevels.push_back(&ParkingLevel(builder, world, parking, levels.Parking[i]));
  }
  GameObject& multistorey = Make(world, "MultistoreyLevels", &root, content.CarPark.Origin);
  for (std::size_t i = 0; i < levels.Multistorey.size(); ++i) {
    handler.MultistoreyLevels.push_back(
        &ParkingLevel(builder, world, multistorey, levels.Multistorey[i]));
  }
  for (GameObject* bus : handler.Buses) {
    for (auto* sensor : bus->GetComponentsInChildren<BackParkingDetection>(true)) {
      sensor->WatchMarks(world);
    }
  }
}

}  // namespace sb
