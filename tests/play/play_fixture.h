#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/minimap/minimap_marker.h"
#include "platform/minimap/minimap_route.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/memory_key_value_store.h"
#include "platform/ui/image.h"
#include "play/passenger_level_data.h"
#include "play/passenger_move.h"
#include "play/play_scene_ui.h"
#include "play/player.h"
#include "play/target_camera.h"
#include "state/game_manager.h"

namespace sb::testing {

// Records what the bus and level set-up ask of the level flow.
class RecordingPlaySceneUI : public PlaySceneUI {
 public:
  void ShowInstruction(std::string title, std::string instruction) override {
    Title = std::move(title);
    Instruction = std::move(instruction);
  }
  void LevelFail() override { ++Fails; }
  void ShowDoorHandAnim() override { ++DoorHands; }
  void ShowLevelComplete() override {
    ++Completions;
    CompletedAt = GetWorld().GetTime().GameTime();
  }

  std::string Title;
  std::string Instruction;
  int Fails = 0;
  int DoorHands = 0;
  int Completions = 0;
  double CompletedAt = -1;
};

// A raycast vehicle that reports the speed the test gives it.
class ScriptedVehicleBody : public VehicleBody {
 public:
  explicit ScriptedVehicleBody(const float& speed) : speed_(speed) {}
  int WheelCount() const override { return 4; }
  void SetSteering(int, float) override {}
  void SetDriveForce(int, float) override {}
  void SetBrakeForce(int, float) override {}
  float ForwardSpeed() const override { return speed_; }
  bool WheelOnGround(int) const override { return true; }
  float WheelRotation(int) const override { return 0; }
  Vector3 WheelPosition(int) const override { return {}; }

 private:
  const float& speed_;
};

// A physics service whose ray casts return what the test scripts; nothing is simulated.
class ScriptedPhysics : public Physics {
 public:
  void AddCollider(Collider&) override {}
  void RemoveCollider(Collider&) override {}
  void AddRigidbody(Rigidbody&) override {}
  void RemoveRigidbody(Rigidbody&) override {}
  std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance) override {
    ++Rays;
    LastOrigin = origin;
    LastDirection = direction;
    LastDistance = maxDistance;
    return NextHit;
  }
  std::vector<RaycastHit> RaycastAll(Vector3, Vector3, float) override { return {}; }
  std::unique_ptr<VehicleBody> CreateVehicle(Rigidbody&, const VehicleSetup&) override {
    return std::make_unique<ScriptedVehicleBody>(VehicleSpeed);
  }
  void SetGravity(Vector3) override {}
  Vector3 Gravity() const override { return {}; }
  void SyncTransforms() override {}
  void Step(double) override {}

  std::optional<RaycastHit> NextHit;
  float VehicleSpeed = 0;  // m/s, for every vehicle made here
  Vector3 LastOrigin;
  Vector3 LastDirection;
  float LastDistance = 0;
  int Rays = 0;  // Raycast calls so far
};

// A world with a store and a game manager, and helpers to build small play-scene fixtures.
class PlayWorld : public ::testing::Test {
 protected:
  PlayWorld() {
    world.Services().Add<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
    {
      World::BuildScope scope(world);
      gm = &world.CreateObject("GameManager").AddComponent<GameManager>();
    }
    world.Frame(0.02);
  }

  // Runs `steps` frames of one physics step each.
  void Steps(int steps) {
    for (int i = 0; i < steps; ++i) world.Frame(Time::kFixedDeltaTime);
  }
  void Seconds(double seconds) { Steps(static_cast<int>(seconds / Time::kFixedDeltaTime + 0.5)); }

  // `at` is relative to the parent.
  GameObject& Make(const std::string& name, GameObject* parent = nullptr, Vector3 at = {}) {
    GameObject& o = world.CreateObject(name, parent);
    o.GetTransform().SetLocalPosition(at);
    return o;
  }
  // A trigger volume with a tag, as the bus meets it.
  BoxCollider& Volume(const std::string& name, const std::string& tag, GameObject* parent = nullptr,
                      Vector3 at = {}) {
    GameObject& o = Make(name, parent, at);
    o.SetTag(tag);
    auto& box = o.AddComponent<BoxCollider>();
    box.IsTrigger = true;
    return box;
  }
  // A path object whose children are the waypoints.
  GameObject& Path(const std::string& name, const std::vector<Vector3>& points) {
    GameObject& path = Make(name);
    for (std::size_t i = 0; i < points.size(); ++i)
      Make("wp" + std::to_string(i), &path, points[i]);
    return path;
  }
  // A child waiting at a stop: walker disabled, animator present.
  PassengerMove& Child(const std::string& name, GameObject& parent, Vector3 at, float speed = 5) {
    GameObject& o = Make(name, &parent, at);
    o.SetTag("Passenger");
    o.AddComponent<Animator>();
    auto& walker = o.AddComponent<PassengerMove>();
    walker.speed = speed;
    walker.SetEnabled(false);
    return walker;
  }

  // A bus with its rules, a stop bar, doors, one camera, the door camera and the engine sounds.
  Player& Bus() {
    GameObject& bus = Make("Bus");
    bus.AddComponent<Rigidbody>();
    Make("All Audio Sources", &bus);
    Player& p = bus.AddComponent<Player>();
    p.PlaySceneUI = ui;
    GameObject& bar = Make("ParkingImage");
    bar.SetActive(false);
    p.ParkingImage = &bar.AddComponent<Image>();
    p.ParkingImage->FillAmount = 0;
    p.Doors = &Make("Doors", &bus);
    p.Doors->AddComponent<Animator>();
    GameObject& cameras = Make("Cameras", &bus);
    p.AllCamerasObject = &cameras;
    p.PlayerCameras = {&Make("Camera1", &cameras)};
    GameObject& doorCamera = Make("DoorCamera", &bus);
    doorCamera.SetActive(false);
    p.ParkingPointCamera = &doorCamera.AddComponent<TargetCamera>();
    p.ParkingPointTargetView = &Make("DoorView", &bus).GetTransform();
    GameObject& endCamera = Make("EndCamera");
    endCamera.SetActive(false);
    p.LevelCompleteCamera = &endCamera.AddComponent<TargetCamera>();
    p.LevelCompleteTargetView = &Make("EndView").GetTransform();
    return p;
  }

  RecordingPlaySceneUI& Ui() {
    GameObject& o = Make("PlaySceneUI");
    ui = &o.AddComponent<RecordingPlaySceneUI>();
    ui->OpenGateButton = &Make("OpenGateButton");
    ui->OpenGateButton->SetActive(false);
    ui->AutoParkButton = &Make("AutoParkButton");
    ui->AutoParkButton->SetActive(false);
    ui->PlayPanel = &Make("PlayPanel");
    ui->LoadingPanel = &Make("LoadingPanel");
    return *ui;
  }

  // Holds the bus in a stop volume for `steps` physics steps.
  void Hold(Player& bus, Collider& stop, int steps) {
    for (int i = 0; i < steps; ++i) {
      bus.OnTriggerStay(stop);
      Steps(1);
    }
  }

  World world;
  GameManager* gm = nullptr;
  RecordingPlaySceneUI* ui = nullptr;
};

}  // namespace sb::testing
