#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/consent/consent_status.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/input/virtual_input.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/persistent_canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_raycaster.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_controls.h"
#include "services/ads_manager.h"
#include "state/game_manager.h"
#include "tests/support/headless_game.h"

namespace sb::testing {

// The whole game in memory with every real scene, played with the inputs a player has: keys,
// pointer presses on the canvas, the accelerometer, and the buttons a player can press.
class SceneGame : public test::HeadlessGame {
 public:
  // `stored`: keys of the store as an earlier run left them, e.g. {{"Tutorial", 1}}.
  explicit SceneGame(const nlohmann::json& settings = nlohmann::json::object(),
                     const nlohmann::json& stored = nlohmann::json::object())
      : HeadlessGame(Defaults(), settings) {
    for (const auto& [key, value] : stored.items()) Store().SetInt(key, value.get<int>());
    World& w = GetWorld();
    w.LoadSceneNow("Consent");
    w.Frame(kFrame);  // the managers start
    AdsManager::Instance(w)->SetupAndInitializeAds(ConsentStatus::NotRequired);
    Run(0.2);
  }

  GameManager& Game() { return *GameManager::Instance(GetWorld()); }
  VirtualInput& Keys() { return static_cast<VirtualInput&>(*GetWorld().Services().Get<Input>()); }
  VehicleControls& Controls() { return *GetWorld().Services().Get<VehicleControls>(); }

  bool IsActive(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->ActiveInHierarchy();
  }
  // The text of a label, or of the first label below an element (a button's caption).
  std::string TextOf(const std::string& path) {
    GameObject* o = Find(path);
    const Text* text = o ? o->GetComponentInChildren<Text>(true) : nullptr;
    EXPECT_NE(text, nullptr) << "no text at " << path;
    return text ? text->Value : std::string();
  }
  // Runs frames until `done` holds; false after `seconds` of real time without it.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = RealTime() + seconds;
    while (!done()) {
      if (RealTime() > end) return false;
      GetWorld().Frame(kFrame);
    }
    return true;
  }
  bool WaitActive(const std::string& path, double seconds) {
    return RunUntil([&] { return IsActive(path); }, seconds);
  }
  bool WaitScene(const std::string& name, double seconds) {
    return RunUntil([&] { return GetWorld().SceneName() == name; }, seconds);
  }

  // Presses the button for `operation` as soon as a player could (a notice or an ad may cover it
  // for a moment).
  bool PressSoon(const std::string& operation, const std::optional<std::string>& argument = {},
                 double seconds = 6) {
    return RunUntil([&] { return CanPress(operation, argument); }, seconds) &&
           Press(operation, argument);
  }

  // The banners on screen now, by object path, with their rectangles on the canvas.
  std::vector<std::pair<std::string, Rect>> VisibleBanners() {
    std::vector<std::pair<std::string, Rect>> banners;
    GameObject& canvas = PersistentCanvas::Get(GetWorld());
    for (int i = 0; i < canvas.ChildCount(); ++i) {
      GameObject& child = *canvas.Child(i);
      if (child.Name().rfind("Banner", 0) != 0 || !child.ActiveInHierarchy()) continue;
      if (const auto* r = child.GetComponent<RectTransform>())
        banners.emplace_back(child.Name(), r->CanvasRect());
    }
    return banners;
  }
  // Every button a player can see and reach now (pressable or waiting to be), and the named
  // elements of `alsoNeeded` that are shown, which lie under a banner on screen.
  std::vector<std::string> UnderBanners(const std::vector<std::string>& alsoNeeded = {}) {
    const auto banners = VisibleBanners();
    std::vector<std::string> found;
    const auto check = [&](const GameObject& o) {
      const auto* r = o.GetComponent<RectTransform>();
      if (!r || !o.ActiveInHierarchy()) return;
      const Rect a = r->CanvasRect();
      if (a.IsEmpty()) return;
      for (const auto& [name, b] : banners) {
        const bool overlap =
            a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
        if (overlap) found.push_back(o.Path() + " under " + name);
      }
    };
    for (Button* button : ReachableButtons()) check(button->Object());
    for (const std::string& path : alsoNeeded) {
      if (GameObject* o = Find(path)) check(*o);
    }
    return found;
  }

  // Every button a player can see and reach now (pressable or waiting to be): the topmost thing
  // at its centre is the button or part of it.
  std::vector<Button*> ReachableButtons() {
    std::vector<Button*> reachable;
    const UiRaycaster raycaster(GetWorld());
    for (const auto& root : GetWorld().SceneRoots()) {
      for (Button* button : root->GetComponentsInChildren<Button>()) {
        const auto* r = button->Object().GetComponent<RectTransform>();
        if (!r || !button->Object().ActiveInHierarchy() || r->CanvasRect().IsEmpty()) continue;
        // Off the screen (a level grid's other pages): not seen.
        const Vector2 centre = r->CanvasRect().Center();
        if (!Rect{{0, 0}, Canvas::kReferenceResolution}.Contains(centre)) continue;
        GameObject* top = raycaster.Raycast(r->CanvasRect().Center());
        if (top && (top == &button->Object() || top->IsDescendantOf(button->Object())))
          reachable.push_back(button);
      }
    }
    return reachable;
  }
  // Pairs of reachable buttons that touch, overlap or stand closer than `gap` canvas units, so
  // that a thumb never lands on the neighbour and the two read apart.
  std::vector<std::string> CrowdedButtons(float gap = 20) {
    const std::vector<Button*> buttons = ReachableButtons();
    std::vector<std::string> found;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const Rect a = buttons[i]->Object().GetComponent<RectTransform>()->CanvasRect();
      for (std::size_t j = i + 1; j < buttons.size(); ++j) {
        const GameObject& other = buttons[j]->Object();
        // A button inside another (a key on a card that is itself a button) is part of it.
        if (other.IsDescendantOf(buttons[i]->Object()) ||
            buttons[i]->Object().IsDescendantOf(other))
          continue;
        const Rect b = other.GetComponent<RectTransform>()->CanvasRect();
        const bool near = a.Min.x < b.Max.x + gap && b.Min.x < a.Max.x + gap &&
                          a.Min.y < b.Max.y + gap && b.Min.y < a.Max.y + gap;
        if (near) found.push_back(buttons[i]->Object().Path() + " next to " + other.Path());
      }
    }
    return found;
  }

  // Reachable buttons that stick out of the screen: the canvas is letterboxed into the window
  // whatever its size, so what lies inside the canvas is seen whole in any window.
  std::vector<std::string> ButtonsCutOff() {
    std::vector<std::string> found;
    const Rect screen{{0, 0}, Canvas::kReferenceResolution};
    for (Button* button : ReachableButtons()) {
      const Rect r = button->Object().GetComponent<RectTransform>()->CanvasRect();
      if (r.Min.x < screen.Min.x || r.Min.y < screen.Min.y || r.Max.x > screen.Max.x ||
          r.Max.y > screen.Max.y)
        found.push_back(button->Object().Path() + " cut off by the screen's edge");
    }
    return found;
  }

  // The centre of an interface element on the canvas.
  Vector2 CentreOf(const std::string& path) {
    GameObject* o = Find(path);
    const RectTransform* r = o ? o->GetComponent<RectTransform>() : nullptr;
    EXPECT_NE(r, nullptr) << "no interface element " << path;
    return r ? r->CanvasRect().Center() : Vector2{};
  }

  // From the main menu's first screen to the first level of passenger mode.
  void ChooseFirstLevel() {
    ASSERT_TRUE(PressSoon("OnMainMenuPlayClick"));
    ASSERT_TRUE(WaitActive("PlayButtonOnBusSelection", 6));
    ASSERT_TRUE(Press("OnBusSelectionPlayClick"));
    ASSERT_TRUE(Press("OnModeSelectionClick", "0"));
    ASSERT_TRUE(Press("OnPassengerLevelButtonClick", "1"));
  }

  // A returning player (tutorial done, every mode open) from the menu to level `level`
  // (1-based) of `mode` (0 passenger, 1 parking, 2 multistorey), engine started.
  static nlohmann::json ReturningPlayer() {
    return {{"Tutorial", 1}, {"ParkingModeIsLock", 0}, {"MultistoreyModeIsLock", 0}};
  }
  void PlayLevel(int mode, int level) {
    OpenLevel(mode, level);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(PressSoon("OnEngineStartButtonClick", std::nullopt, 30));
    ASSERT_TRUE(RunUntil([&] { return !IsActive("LoadingPanel"); }, 5));
  }
  // As PlayLevel, up to the play scene's start: the engine is not started.
  void OpenLevel(int mode, int level) {
    static const char* const kModes[] = {"Passenger", "Parking", "Multistorey"};
    GetWorld().LoadSceneNow("MainMenu");
    Run(0.2);
    ASSERT_TRUE(PressSoon("OnMainMenuPlayClick"));
    ASSERT_TRUE(WaitActive("PlayButtonOnBusSelection", 6));
    ASSERT_TRUE(Press("OnBusSelectionPlayClick"));
    ASSERT_TRUE(Press("OnModeSelectionClick", std::to_string(mode)));
    ASSERT_TRUE(
        Press(std::string("On") + kModes[mode] + "LevelButtonClick", std::to_string(level)));
    ASSERT_TRUE(WaitScene("GamePlay", 12));
  }

  CarController& Bus() {
    CarController* car = Controls().PlayerVehicle();
    EXPECT_NE(car, nullptr);
    return *car;
  }
  bool BusIsHeld() {
    const Rigidbody* body = Bus().Object().GetComponent<Rigidbody>();
    return body && body->IsKinematic;
  }

  // Drives with the arrow keys towards `target` (seen from above) at up to `kmh`, until `done`
  // holds; then lets go of every key. False when it did not happen within `seconds`.
  bool DriveTowards(const std::function<Vector3()>& target, float kmh,
                    const std::function<bool()>& done, double seconds) {
    const bool ok = RunUntil(
        [&] {
          if (done()) return true;
          Steer(target(), kmh);
          return false;
        },
        seconds);
    LetGo();
    return ok;
  }
  void LetGo() {
    for (Input::Key k : {Input::Key::Up, Input::Key::Down, Input::Key::Left, Input::Key::Right})
      Keys().SetKey(k, false);
  }
  // Brakes until the bus stands.
  void Stop() {
    Keys().SetKey(Input::Key::Down, true);
    RunUntil([&] { return Bus().Speed() < 0.1f; }, 10);
    Run(0.3);
    LetGo();
  }

 private:
  void Steer(Vector3 target, float kmh) {
    const Transform& t = Bus().GetTransform();
    const Vector3 f = t.Forward();
    const Vector3 d = target - t.Position();
    const float cross = f.z * d.x - f.x * d.z;  // > 0: the target lies to the right
    const float dot = f.x * d.x + f.z * d.z;
    const float angle = std::atan2(cross, dot) * 57.2958f;
    Keys().SetKey(Input::Key::Right, angle > 2);
    Keys().SetKey(Input::Key::Left, angle < -2);
    const float speed = Bus().Speed();
    Keys().SetKey(Input::Key::Up, speed < kmh);
    Keys().SetKey(Input::Key::Down, speed > kmh + 4);
  }

  static nlohmann::json Defaults() {
    return {{"ads.unit.banner", "banner-1"},     {"ads.unit.interstitial", "inter-1"},
            {"ads.unit.rewarded", "rewarded-1"}, {"ads.unit.rewarded_interstitial", "rewinter-1"},
            {"ads.fill.interstitial", false},    {"ads.latency", 0},
            {"consent.region", "other"}};
  }
};

}  // namespace sb::testing
