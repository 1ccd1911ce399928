#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/automation/button_finder.h"
#include "app/automation/object_path.h"
#include "app/game_composition.h"
#include "menu/main_menu.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/consent/consent_status.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "state/game_manager.h"
#include "tests/support/headless_game.h"

namespace sb::testing {

// The whole game in memory with its real scenes: the persistent managers come from the consent
// scene, then the main menu is opened directly. Ads answer at once; the scenes a level choice
// loads are replaced by empty ones so that the test sees which was asked for.
class MenuWorld : public test::HeadlessGame {
 public:
  explicit MenuWorld(const nlohmann::json& settings = nlohmann::json::object())
      : HeadlessGame(Defaults(), settings) {
    World& w = GetWorld();
    w.LoadSceneNow("Consent");
    w.Frame(kFrame);  // the managers start
    w.RegisterScene("Tutorial", [](World& world) { world.CreateObject("TutorialStandIn"); });
    w.RegisterScene("GamePlay", [](World& world) { world.CreateObject("GamePlayStandIn"); });
    Ads().SetupAndInitializeAds(ConsentStatus::NotRequired);
    Run(0.2);
  }

  GameManager& Game() { return *GameManager::Instance(GetWorld()); }
  // Events are sent once the analytics' dependency check has answered (on its own thread).
  void WaitForAnalytics() {
    const auto* analytics = GetWorld().Instances().Get<AnalyticsManager>();
    for (int i = 0; i < 2000 && analytics && !analytics->IsReadyToUse; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(analytics && analytics->IsReadyToUse);
  }
  std::vector<std::string> SentEvents() {
    return GetWorld().Services().Get<AnalyticsSdk>()->SentEvents();
  }
  AdsManager& Ads() { return *AdsManager::Instance(GetWorld()); }
  MainMenu& Menu() { return *MainMenu::Instance(GetWorld()); }

  // A new creation of the menu, with the bus stand filled in.
  MainMenu& Open() {
    GetWorld().LoadSceneNow("MainMenu");
    Run(0.2);
    return Menu();
  }

  bool IsActive(const std::string& path) {
    GameObject* object = Find(path);
    EXPECT_NE(object, nullptr) << "no object " << path;
    return object && object->ActiveInHierarchy();
  }
  std::string TextOf(const std::string& path) {
    GameObject* object = Find(path);
    const Text* text = object ? object->GetComponent<Text>() : nullptr;
    EXPECT_NE(text, nullptr) << "no text at " << path;
    return text ? text->Value : std::string();
  }

 private:
  static nlohmann::json Defaults() {
    return {{"ads.unit.banner", "banner-1"},     {"ads.unit.interstitial", "inter-1"},
            {"ads.unit.rewarded", "rewarded-1"}, {"ads.unit.rewarded_interstitial", "rewinter-1"},
            {"ads.fill.interstitial", false},    {"ads.latency", 0},
            {"consent.region", "other"}};
  }
};

}  // namespace sb::testing
