/*
 * Gives the flow tests a World with in-memory or headless services, the persistent managers and,
 * on request, a small play scene. The constructor sets up services and managers once; Build then
 * creates the scene for one level and ties interface, bus and handler together. Tests call the
 * interface's button methods, advance time with the frame helpers and read the outcome from the
 * objects, the store or the sent events. Build has to run before the interface, bus or handler is
 * used, and again after another scene has been loaded.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/analytics_sdk.h"
#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/settings/settings.h"
#include "platform/store/memory_key_value_store.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/level_handler.h"
#include "play/parking_level_data.h"
#include "play/passenger_level_data.h"
#include "play/play_scene_ui.h"
#include "play/player.h"
#include "play/target_camera.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "state/game_manager.h"

namespace sb::testing {

// A play scene cut down to what the level flow touches: the interface objects, one bus with
// three cameras, and a level handler whose every level slot holds one fixture level.
class FlowWorld : public ::testing::Test {
 protected:
  enum class Mode { Passenger, Parking, Multistorey };

  FlowWorld() {
    // The services go in before the managers are created, so that they can be found when the
    // managers wake.
    world.Services().Add<Settings>(std::make_unique<Settings>(
        nlohmann::json{{"links.privacy", "https://example.org/privacy"},
                       {"links.more_games", "https://example.org/developer"}}));
    store = &world.Services().Add<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
    os = &world.Services().Add<OperatingSystem>(
        std::make_unique<HeadlessOperatingSystem>("org.example.bus"));
    world.Services().Add<TweenManager>(std::make_unique<TweenManager>(world));
    analytics = &world.Services().Add<AnalyticsSdk>(std::make_unique<AnalyticsSdk>(""));
    {
      // The scope holds back Awake until all three managers exist. It closes before the wait
      // below, which needs them awake.
      World::BuildScope scope(world);
      gm = &world.CreateObject("GameManager").AddComponent<GameManager>();
      ads = AdsManager::Instance(world);
      analyticsManager = AnalyticsManager::Instance(world);
    }
    // The analytics dependency check answers asynchronously.
    for (int i = 0; i < 2000 && !analyticsManager->IsReadyToUse; ++i) {
      // Each round needs both halves: the frame lets the world take in the answer, and the sleep
      // gives the background work time to produce it. These frames also move the clocks, so a test
      // starts at some game time above zero and has to measure from there.
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Builds the scene for level `index` (0-based) of `mode`.
  void Build(Mode mode, int index = 1, bool skipDriverCutScene = false) {
    // Exactly one of the three flags ends up true, and a later Build for another mode clears the
    // one set before.
    gm->IsPassengerMode = mode == Mode::Passenger;
    gm->IsParkingMode = mode == Mode::Parking;
    gm->IsMultistoreyMode = mode == Mode::Multistorey;
    std::vector<LevelItem>& list = mode == Mode::Passenger ? gm->PassengersDataList
                                   : mode == Mode::Parking ? gm->ParkingDataList
                                                           : gm->MultistoreyDataList;
    // Points into the game manager's own list, and the index is not checked. The default index 1
    // stays clear of two extras that come with index 0, the engine hand and the feedback panel.
    gm->SelectedLevel = &list[static_cast<std::size_t>(index)];
    gm->SelectedBus = &gm->BusesDataList[0];
    // Open until the end of Build, so components wake only after the fields assigned below are
    // filled in.
    World::BuildScope scope(world);
    // The interface comes first because BuildBus hands it to the player, and the handler needs
    // both.
    BuildInterface();
    BuildBus();
    GameObject& handlerObject = world.CreateObject("LevelHandler");
    handler = &handlerObject.AddComponent<LevelHandler>();
    handler->PlaySceneUI = ui;
    handler->Buses = {&bus->Object()};
    ui->LevelHandler = handler;
    bus->LevelHandler = handler;
    GameObject& level = world.CreateObject("Level");
    // Switched off before its data component is added. Nothing in the fixture turns the level or
    // the bus on; that is left to the code under test.
    level.SetActive(false);
    if (mode == Mode::Passenger) {
      auto& data = level.AddComponent<PassengerLevelData>();
      data.LevelTime = 120;
      data.LevelReward = 100;
      data.IsPickLevel = true;
      data.SkipDriverCutSceneCamera = skipDriverCutScene;
      data.CutSceneCameraKids = &Obj("CutSceneCameraKids", &level);
      // All 15 slots share one level, so indexes 0 to 14 work and differ only in what the game
      // manager's list says about them.
      handler->PassengerLevels.assign(15, &data);
    } else {
      // The other two modes get ten slots, so their indexes run from 0 to 9, and only the list of
      // the chosen mode is filled.
      auto& data = level.AddComponent<ParkingLevelData>();
      data.LevelTime = 120;
      data.LevelReward = 100;
      (mode == Mode::Parking ? handler->ParkingLevels : handler->MultistoreyLevels)
          .assign(10, &data);
    }
  }

  // Objects start inactive unless asked otherwise, so a panel or glow that a test finds on was
  // switched on by the code under test.
  GameObject& Obj(const std::string& name, GameObject* parent = nullptr, bool active = false) {
    GameObject& o = world.CreateObject(name, parent);
    o.SetActive(active);
    return o;
  }
  Text& TextObj(const std::string& name, GameObject* parent) {
    return Obj(name, parent, true).AddComponent<Text>();
  }
  RectTransform& Rect(const std::string& name, Vector2 at, GameObject* parent) {
    auto& r = Obj(name, parent, true).AddComponent<RectTransform>();
    // The position is an offset from the parent's centre. On a canvas 1920 wide, x = -800 puts the
    // widget's centre at 960 - 800 = 160.
    r.Place({0.5f, 0.5f}, at, {100, 100});
    return r;
  }

  void BuildInterface() {
    GameObject& canvas = Obj("PlayCanvas", nullptr, true);
    ui = &canvas.AddComponent<PlaySceneUI>();
    ui->InstructionPanel = &Obj("InstructionPanel", &canvas);
    ui->PlayPanel = &Obj("PlayPanel", &canvas);
    ui->PausePanel = &Obj("PausePanel", &canvas);
    ui->LevelFailPanel = &Obj("LevelFailPanel", &canvas);
    ui->TimeUpPanel = &Obj("TimeUpPanel", &canvas);
    // Starts on, unlike the other panels, so a test that wants to see it appear has to switch it
    // off first.
    ui->LoadingPanel = &Obj("LoadingPanel", &canvas, true);
    ui->MobileDragPanel = &Obj("MobileDragPanel", &canvas);
    ui->EngineStartButton = &Obj("EngineStartButton", &canvas);
    ui->FadeInOutCanvas = &Obj("FadeInOutCanvas", &canvas);
    // The image is active inside an inactive canvas, so switching the canvas is enough to show it.
    // It starts fully transparent.
    ui->FadeInOutImage = &Obj("FadeInOutImage", ui->FadeInOutCanvas, true).AddComponent<Image>();
    ui->FadeInOutImage->SetAlpha(0);
    ui->LevelTitleText = &TextObj("LevelTitleText", &canvas);
    ui->InstructionText = &TextObj("InstructionText", &canvas);
    ui->TimeText = &TextObj("TimeText", &canvas);
    ui->ExtraSecondsPopup = &Obj("ExtraSecondsPopup", &canvas);
    ui->RewardedInterTimerText = &TextObj("RewardedInterTimerText", ui->ExtraSecondsPopup);
    ui->OpenGateButton = &Obj("OpenGateButton", &canvas);
    ui->HeadlightButtonGlow = &Obj("HeadlightButtonGlow", &canvas);
    ui->AnimatedHandForEngine = &Obj("AnimatedHandForEngine", &canvas);
    ui->AnimatedHandForDoor = &Obj("AnimatedHandForDoor", &canvas);
    ui->CameraNumberText = &TextObj("CameraNumberText", &canvas);
    ui->MiniMapUI = &Obj("MiniMapUI", &canvas);
    ui->MiniMapObj = &Obj("MiniMapObj", &canvas);
    GameObject& controls = Obj("VehicleControlsCanvas", &canvas, true);
    ui->VehicleControlsCanvas = &controls;
    // The movable controls all start at the centre, away from each reference position below, so
    // any placement is visible as a move.
    ui->Gas = &Rect("Gas", {0, 0}, &controls);
    ui->Brake = &Rect("Brake", {0, 0}, &controls);
    ui->Gear = &Rect("Gear", {0, 0}, &controls);
    // Rect makes active objects, so the gear has to be switched off separately.
    ui->Gear->Object().SetActive(false);
    ui->Steering = &Rect("Steering", {0, 0}, &controls);
    ui->RightButton = &Rect("RightButton", {0, 0}, &controls);
    ui->LeftButton = &Rect("LeftButton", {0, 0}, &controls);
    ui->GasPositionInLeftControl = &Rect("GasL", {-800, -400}, &controls);
    ui->BrakePositionInLeftControl = &Rect("BrakeL", {-650, -400}, &controls);
    ui->GearPositionInLeftControl = &Rect("GearL", {-500, -400}, &controls);
    ui->SteeringPositionInLeftControl = &Rect("SteeringL", {600, -300}, &controls);
    ui->RightButtonPositionInLeftControl = &Rect("RightL", {800, -400}, &controls);
    ui->LeftButtonPositionInLeftControl = &Rect("LeftL", {600, -400}, &controls);
    ui->GasPositionInRightControl = &Rect("GasR", {800, -400}, &controls);
    ui->BrakePositionInRightControl = &Rect("BrakeR", {650, -400}, &controls);
    ui->GearPositionInRightControl = &Rect("GearR", {500, -400}, &controls);
    ui->SteeringPositionInRightControl = &Rect("SteeringR", {-600, -300}, &controls);
    // The two arrows are shifted and not mirrored: right stays to the right of left in both
    // layouts, at 800 and 600 on one side and -600 and -800 on the other.
    ui->RightButtonPositionInRightControl = &Rect("RightR", {-600, -400}, &controls);
    ui->LeftButtonPositionInRightControl = &Rect("LeftR", {-800, -400}, &controls);
    ui->BrakePositionInTiltLeftControl = &Rect("BrakeTL", {-300, -450}, &controls);
    ui->BrakePositionInTiltRightControl = &Rect("BrakeTR", {300, -450}, &controls);
    // The tilt-right reference is anchored at the bottom right corner.
    ui->BrakePositionInTiltRightControl->AnchorMin =
        ui->BrakePositionInTiltRightControl->AnchorMax = {1, 0};
    // Now measured from the corner, so the centre lies at x = 1920 - 200 = 1720. Taking over the
    // position without the anchors would give 960 - 200 = 760, which the placement test would
    // notice.
    ui->BrakePositionInTiltRightControl->AnchoredPosition = {-200, 150};
    ui->SettingsPanel = &Obj("SettingsPanel", &canvas);
    for (int i = 0; i < 3; ++i) {
      // Page and glow are added in the same round, so the same index, 0 to 2, belongs to both.
      ui->SettingTypes.push_back(&Obj("Page" + std::to_string(i), ui->SettingsPanel));
      ui->SettingsButtonGlow.push_back(&Obj("PageGlow" + std::to_string(i), ui->SettingsPanel));
    }
    // Each entry pairs the address of an interface field with an object name, and the loop stores
    // the new object through that address. A glow added to the interface needs a line here, or its
    // field is not set.
    for (auto [field, name] : std::vector<std::pair<GameObject**, const char*>>{
             {&ui->SoundOnGlow, "SoundOnGlow"},
             {&ui->SoundOffGlow, "SoundOffGlow"},
             {&ui->TouchControlGlow, "TouchControlGlow"},
             {&ui->SteeringControlGlow, "SteeringControlGlow"},
             {&ui->TiltControlGlow, "TiltControlGlow"},
             {&ui->RightControlGlow, "RightControlGlow"},
             {&ui->LeftControlGlow, "LeftControlGlow"},
             {&ui->LowGlow, "LowGlow"},
             {&ui->MediumGlow, "MediumGlow"},
             {&ui->HighGlow, "HighGlow"},
             {&ui->TrafficTick, "TrafficTick"},
             {&ui->MapTick, "MapTick"},
             {&ui->ArrowTick, "ArrowTick"}}) {
      *field = &Obj(name, ui->SettingsPanel);
    }
    ui->AutoParkPanel = &Obj("AutoParkPanel", &canvas);
    ui->AutoParkButton = &Obj("AutoParkButton", &canvas);
    ui->LevelCompleteCanvas = &Obj("LevelCompleteCanvas", &canvas);
    ui->LevelCompletePanel = &Obj("LevelCompletePanel", ui->LevelCompleteCanvas);
    ui->DoubleRewardPanel = &Obj("DoubleRewardPanel", ui->LevelCompleteCanvas);
    // This field holds the object and not its Text, so the component is added separately and tests
    // fetch it with GetComponent.
    ui->WatchAdText = &Obj("WatchAdText", ui->DoubleRewardPanel, true);
    ui->WatchAdText->AddComponent<Text>();
    ui->FeedbackPanel = &Obj("FeedbackPanel", ui->LevelCompleteCanvas);
    ui->LevelCompleteEffects = &Obj("LevelCompleteEffects", ui->LevelCompleteCanvas);
    ui->Coins = &Obj("Coins", ui->LevelCompleteCanvas);
    ui->CoinsRewardText = &TextObj("CoinsRewardText", ui->LevelCompleteCanvas);
    ui->LevelRewardText = &TextObj("LevelRewardText", ui->LevelCompleteCanvas);
    ui->TotalRewardText = &TextObj("TotalRewardText", ui->LevelCompleteCanvas);
  }

  void BuildBus() {
    GameObject& o = Obj("Bus");
    // No field of the player is set to this object, so it can be reached only through its name or
    // its parent. Keep the name as it is.
    Obj("All Audio Sources", &o, true);
    bus = &o.AddComponent<Player>();
    bus->PlaySceneUI = ui;
    bus->Doors = &Obj("Doors", &o, true);
    bus->Doors->AddComponent<Animator>();
    GameObject& cameras = Obj("AllCamerasObject", &o, true);
    bus->AllCamerasObject = &cameras;
    for (int i = 0; i < 3; ++i) {
      // Only the first camera starts on; the names count from 1 while the list counts from 0.
      bus->PlayerCameras.push_back(&Obj("Camera" + std::to_string(i + 1), &cameras, i == 0));
    }
    bus->VehicleCamera = &Obj("VehicleCamera", &o, true);
    bus->CutSceneCameraDriver = &Obj("CutSceneCameraDriver", &o);
    bus->Headlights = &Obj("Headlights", &o);
    bus->Lights = &Obj("Lights", &o);
    bus->LevelCompleteCamera = &Obj("LevelCompleteCamera", &o).AddComponent<TargetCamera>();
    bus->DropPointCamera = &Obj("DropPointCamera", &o).AddComponent<TargetCamera>();
  }

  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
  // Runs frames of 0.02 s real time for `seconds`.
  void Run(double seconds) { Frames(static_cast<int>(seconds / 0.02 + 0.5)); }
  // Runs until the game clock has moved `seconds` on, or until the game stops.
  void RunGame(double seconds) {
    // The small allowance absorbs rounding: fifty steps of 0.02 may add up to a hair under one
    // second, which would otherwise cost an extra frame. The loop also ends at time scale 0, where
    // the game clock would never reach the end.
    const double end = world.GetTime().GameTime() + seconds - 1e-9;
    while (world.GetTime().GameTime() < end && world.GetTime().TimeScale() > 0) world.Frame(0.02);
  }

  std::string TimeText() const { return ui->TimeText->GetText(); }
  double TimeScale() { return world.GetTime().TimeScale(); }
  std::vector<std::string> Events() const { return analytics->SentEvents(); }
  int CountEvents(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 matches only at the very start of the name, and the comparison adds 1
    // or 0.
    for (const std::string& e : Events()) n += e.rfind(prefix, 0) == 0;
    return n;
  }

  // Owns the services and objects that the pointers below refer to, so none of them is to be
  // deleted here.
  World world;
  KeyValueStore* store = nullptr;
  OperatingSystem* os = nullptr;
  AnalyticsSdk* analytics = nullptr;
  AnalyticsManager* analyticsManager = nullptr;
  GameManager* gm = nullptr;
  AdsManager* ads = nullptr;
  // This pointer and the two after it are null until Build and replaced by each further Build.
  // Loading another scene removes their objects, so they must not be used again until the next
  // Build.
  PlaySceneUI* ui = nullptr;
  Player* bus = nullptr;
  LevelHandler* handler = nullptr;
};

}  // namespace sb::testing
