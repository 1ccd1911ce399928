/*
 * Builds a small tutorial scene in a real World so that tests can call the tutorial's handlers
 * directly and look at the objects they change. The constructor registers an in-memory store and
 * creates the game manager; a test then calls Build, which makes the bus, links it with the
 * tutorial, fills in objects and texts, and runs one frame. From then on time passes only when a
 * test runs frames, directly or through Steps and Seconds. The tutorial and bus pointers are null
 * until Build has run.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/memory_key_value_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "play/target_camera.h"
#include "state/game_manager.h"
#include "tutorial/kids_move.h"
#include "tutorial/tutorial.h"
#include "tutorial/tutorial_player.h"

namespace sb::testing {

// A world with a store, a game manager, and a small tutorial: three taught controls (the last
// only revealed), three checkpoints, a pick-up point, a bay and one tutorial bus with three
// cameras, its door camera and the completion camera. No physics: the tests call the trigger
// handlers themselves.
class TutorialWorld : public ::testing::Test {
 protected:
  TutorialWorld() {
    // The cast gets back the concrete type, whose save counters the tests read. It is valid only
    // because the object just handed over is a MemoryKeyValueStore.
    store = &static_cast<MemoryKeyValueStore&>(
        world.Services().Add<KeyValueStore>(std::make_unique<MemoryKeyValueStore>()));
    {
      // The braces close the build scope before the frame below, so that frame runs on a finished
      // scene.
      World::BuildScope scope(world);
      gm = &world.CreateObject("GameManager").AddComponent<GameManager>();
    }
    world.Frame(0.02);
  }

  void Steps(int steps) {
    for (int i = 0; i < steps; ++i) world.Frame(Time::kFixedDeltaTime);
  }
  // Adding 0.5 rounds to the nearest step, so a quotient that falls just under a whole number does
  // not lose a frame.
  void Seconds(double seconds) { Steps(static_cast<int>(seconds / Time::kFixedDeltaTime + 0.5)); }

  // The active flag is set before the object is returned, so components added to an inactive
  // object arrive while it is already off.
  GameObject& Make(const std::string& name, GameObject* parent = nullptr, Vector3 at = {},
                   bool active = true) {
    GameObject& o = world.CreateObject(name, parent);
    o.GetTransform().SetLocalPosition(at);
    o.SetActive(active);
    return o;
  }

  BoxCollider& Volume(const std::string& name, const std::string& tag, Vector3 at = {}) {
    GameObject& o = Make(name, nullptr, at);
    o.SetTag(tag);
    auto& box = o.AddComponent<BoxCollider>();
    box.IsTrigger = true;
    return box;
  }

  // Leaves the bus inactive and its Tutorial pointer unset; Build sets the pointer once the
  // tutorial exists.
  TutorialPlayer& MakeBus() {
    GameObject& bus = Make("TutorialBus1", nullptr, {}, false);
    bus.AddComponent<Rigidbody>();
    Make("All Audio Sources", &bus);
    TutorialPlayer& p = bus.AddComponent<TutorialPlayer>();
    GameObject& bar = Make("ParkingImage", nullptr, {}, false);
    p.ParkingImage = &bar.AddComponent<Image>();
    p.ParkingImage->FillAmount = 0;
    p.OpenGateButton = &Make("OpenGateButton", nullptr, {}, false);
    p.Doors = &Make("Doors", &bus);
    p.Doors->AddComponent<Animator>();
    p.Lights = &Make("Lights", &bus, {}, false);
    p.Headlights = &Make("Headlights", &bus, {}, false);
    GameObject& cameras = Make("AllCamerasObject", &bus);
    p.AllCamerasObject = &cameras;
    // Only the first camera is on, in step with the number text "1"; each camera press moves both
    // on, to 2, 3 and back to 1.
    p.PlayerCameras = {&Make("Camera1", &cameras), &Make("Camera2", &cameras, {}, false),
                       &Make("Camera3", &cameras, {}, false)};
    p.CameraNumberText = &Make("CameraNumberText").AddComponent<Text>("1");
    GameObject& doorCamera = Make("ParkingPointCamera", &bus, {}, false);
    p.ParkingPointCamera = &doorCamera.AddComponent<TargetCamera>();
    p.ParkingPointTargetView = &Make("ParkingPointTargetView", &bus).GetTransform();
    // Kept outside the bus, unlike the door camera, so it does not go dark when the bus is turned
    // off at completion.
    GameObject& endCamera = Make("LevelCompleteCamera", nullptr, {}, false);
    p.LevelCompleteCamera = &endCamera.AddComponent<TargetCamera>();
    p.LevelCompleteTargetView = &Make("LevelCompleteTargetView").GetTransform();
    p.VehicleCamera = &Make("VehicleCamera", nullptr, {}, false);
    return p;
  }

  // Builds the tutorial and runs its creation.
  Tutorial& Build(std::vector<int> clickToCount = {3, 2, 0}, int checkPoints = 3) {
    {
      World::BuildScope scope(world);
      bus = &MakeBus();
      GameObject& object = Make("Tutorial");
      Tutorial& t = object.AddComponent<Tutorial>();
      tutorial = &t;
      bus->Tutorial = &t;
      t.Buses = {&bus->Object()};
      t.InstructionTextSpeed = 0.1f;
      t.Barriers = &Make("Barriers");
      t.CutScene = &Make("CutScene", nullptr, {}, false);
      t.InstructionPanel = &Make("InstructionPanel", nullptr, {}, false);
      t.InstructionText = &Make("InstructionText", t.InstructionPanel).AddComponent<Text>();
      t.LetsGoButton = &Make("LetsGoButton", t.InstructionPanel, {}, false);
      t.VehicleCamera = bus->VehicleCamera;
      t.EngineStartPanel = &Make("EngineStartPanel");
      t.PlayPanel = &Make("PlayPanel");
      // The names are part of the contract: Clicked reads the store key made of the name and
      // "IsClicked". Their order gives the index passed to OnUIButtonClick, so 1 is the brake.
      for (const char* name : {"Accelerator", "Brake", "ChangeCameraButton"}) {
        GameObject& control = Make(name, t.PlayPanel);
        Make("Arrow", &control);
        t.UiObjectsToOffOnStart.push_back(&control);
      }
      // Entry i is the number of presses that completes control i, by default three for the
      // accelerator and two for the brake.
      t.ClickToCount = std::move(clickToCount);
      t.GearDownHand = &Make("GearDownHand", nullptr, {}, false);
      t.HeadlightsButtonGlow = &Make("HeadlightsButtonGlow", nullptr, {}, false);
      t.TutorialReward = 100;
      for (int i = 1; i <= checkPoints; ++i) {
        // Names count from 1 and indices from 0, so CheckPoint1 is CheckPoints[0].
        t.CheckPoints.push_back(&Make("CheckPoint" + std::to_string(i), nullptr, {}, false));
      }
      t.TransBusesMainObject = &Make("TransBusesMainObject");
      t.TranBusInParkingPoint = {&Make("TransBus1", t.TransBusesMainObject, {}, false)};
      t.PickPoint = &Make("PickPoint", nullptr, {}, false);
      t.ParkingPoint = &Make("ParkingPoint", nullptr, {}, false);
      t.Notification = &Make("Notification", nullptr, {}, false);
      t.NotificationText = &Make("NotificationText", t.Notification).AddComponent<Text>();
      t.LevelInstruction = "Hi!";
      t.GetCP = "Go";
      t.PickKid = "Pick";
      t.ParkBus = "Park";
      t.VehicleControlsCanvas = &Make("VehicleControlsCanvas");
      t.TutorialCompleteCanvas = &Make("TutorialCompleteCanvas", nullptr, {}, false);
      t.TutorialCompletePanel = &Make("TutorialCompletePanel", t.TutorialCompleteCanvas, {}, false);
      // On by itself but under an inactive canvas, so it appears as soon as the canvas is shown,
      // while the complete panel stays off.
      t.DoubleRewardPanel = &Make("DoubleRewardPanel", t.TutorialCompleteCanvas);
      t.WatchAdText = &Make("WatchAdText", t.DoubleRewardPanel);
      t.WatchAdText->AddComponent<Text>();
      t.TutorialCompleteEffects = &Make("TutorialCompleteEffects", nullptr, {}, false);
      t.Coins = &Make("Coins", nullptr, {}, false);
      t.TotalRewardText =
          &Make("TotalRewardText", t.TutorialCompletePanel).AddComponent<Text>("100");
      t.SkipPanel = &Make("SkipPanel");
    }
    world.Frame(0.02);
    return *tutorial;
  }

  // Engine started and the first control completed: the camera button starts the checkpoints.
  void ReachCheckPoints() {
    tutorial->OnEngineStartButtonClick();
    // Three presses complete control 0 only if its ClickToCount entry is 3. The camera press has
    // to follow at once, as another counted press would take the moment away.
    for (int i = 0; i < 3; ++i) tutorial->OnUIButtonClick(0);
    tutorial->OnChangeCameraButtonClick();
  }

  // False for null, and for an object that is on under a parent that is off.
  bool Active(const GameObject* o) const { return o && o->ActiveInHierarchy(); }
  // The default of -1 tells a key that was never written from a stored 0.
  int Clicked(const std::string& name) const { return store->GetInt(name + "IsClicked", -1); }

  // Owns the objects the pointers below refer to. GoogleTest makes a new fixture for each test, so
  // nothing carries over.
  World world;
  MemoryKeyValueStore* store = nullptr;
  GameManager* gm = nullptr;
  Tutorial* tutorial = nullptr;
  TutorialPlayer* bus = nullptr;
};

}  // namespace sb::testing
