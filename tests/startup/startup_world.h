#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/automation/button_finder.h"
#include "app/automation/object_path.h"
#include "app/game_composition.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"

namespace sb::testing {

// The whole game in memory, with the real scenes, driven frame by frame on a virtual clock.
class StartupWorld {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit StartupWorld(nlohmann::json settings = nlohmann::json::object())
      : game_(Options(std::move(settings))) {}

  World& GetWorld() { return game_.GetWorld(); }
  KeyValueStore& Store() { return *GetWorld().Services().Get<KeyValueStore>(); }
  HeadlessOperatingSystem& Os() {
    return static_cast<HeadlessOperatingSystem&>(*GetWorld().Services().Get<OperatingSystem>());
  }
  std::string Scene() { return GetWorld().SceneName(); }
  double RealTime() { return GetWorld().GetTime().RealTime(); }

  void Load(const std::string& scene) { GetWorld().LoadSceneNow(scene); }
  void Run(double seconds) {
    const double end = RealTime() + seconds - 1e-9;
    while (RealTime() < end) GetWorld().Frame(kFrame);
  }
  // Runs until `done` holds or `seconds` have passed; the real time it took, or nothing.
  template <class F>
  std::optional<double> RunUntil(F done, double seconds) {
    const double start = RealTime();
    while (RealTime() - start < seconds) {
      if (done()) return RealTime() - start;
      GetWorld().Frame(kFrame);
    }
    if (done()) return RealTime() - start;
    return std::nullopt;
  }

  // Active in the hierarchy, found by an automation path.
  bool IsActive(const std::string& name) {
    GameObject* object = ObjectPath::Find(GetWorld(), name);
    return object && object->ActiveInHierarchy();
  }
  // Presses the button a player would press for this operation; fails the test when none can be.
  bool Press(const std::string& operation,
             const std::optional<std::string>& argument = std::nullopt) {
    Button* button = ButtonFinder::TopmostPressable(GetWorld(), operation, argument);
    EXPECT_NE(button, nullptr) << "no pressable button for " << operation;
    if (!button) return false;
    button->Click();
    return true;
  }

 private:
  static GameComposition::Options Options(nlohmann::json settings) {
    GameComposition::Options options;
    options.InMemoryStore = true;
    nlohmann::json all = {{"app.identifier", "com.studio.schoolbus"},
                          {"links.privacy", "https://www.example.com/privacy"},
                          {"ads.latency", 0.1}};
    all.update(settings);
    options.Settings = std::move(all);
    return options;
  }

  GameComposition game_;
};

}  // namespace sb::testing
