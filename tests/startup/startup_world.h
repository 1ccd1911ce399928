#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/automation/button_finder.h"
#include "app/automation/object_path.h"
#include "app/game_composition.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "tests/support/headless_game.h"

namespace sb::testing {

// The whole game in memory, with the real scenes, driven frame by frame on a virtual clock.
class StartupWorld : public test::HeadlessGame {
 public:
  explicit StartupWorld(const nlohmann::json& settings = nlohmann::json::object())
      : HeadlessGame({{"ads.latency", 0.1}}, settings) {}

  std::string Scene() { return GetWorld().SceneName(); }

  void Load(const std::string& scene) { GetWorld().LoadSceneNow(scene); }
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

  // Active in the hierarchy, found by an automation path; a missing object is not active.
  bool IsActive(const std::string& name) {
    GameObject* object = Find(name);
    return object && object->ActiveInHierarchy();
  }
};

}  // namespace sb::testing
