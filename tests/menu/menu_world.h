#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/automation/button_finder.h"
#include "app/automation/object_path.h"
#include "app/game_composition.h"
#include "menu/main_menu.h"
#include "platform/consent/consent_status.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/ads_manager.h"
#include "state/game_manager.h"

namespace sb::testing {

// The whole game in memory with its real scenes: the persistent managers come from the consent
// scene, then the main menu is opened directly. Ads answer at once; the scenes a level choice
// loads are replaced by empty ones so that the test sees which was asked for.
class MenuWorld {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit MenuWorld(nlohmann::json settings = nlohmann::json::object())
      : game_(Options(std::move(settings))) {
    World& w = GetWorld();
    w.LoadSceneNow("Consent");
    w.Frame(kFrame);  // the managers start
    w.RegisterScene("Tutorial", [](World& world) { world.CreateObject("TutorialStandIn"); });
    w.RegisterScene("GamePlay", [](World& world) { world.CreateObject("GamePlayStandIn"); });
    Ads().SetupAndInitializeAds(ConsentStatus::NotRequired);
    Run(0.2);
  }

  World& GetWorld() { return game_.GetWorld(); }
  KeyValueStore& Store() { return *GetWorld().Services().Get<KeyValueStore>(); }
  HeadlessOperatingSystem& Os() {
    return static_cast<HeadlessOperatingSystem&>(*GetWorld().Services().Get<OperatingSystem>());
  }
  GameManager& Game() { return *GameManager::Instance(GetWorld()); }
  AdsManager& Ads() { return *AdsManager::Instance(GetWorld()); }
  MainMenu& Menu() { return *MainMenu::Instance(GetWorld()); }

  // A new creation of the menu, with the bus stand filled in.
  MainMenu& Open() {
    GetWorld().LoadSceneNow("MainMenu");
    Run(0.2);
    return Menu();
  }
  void Run(double seconds) {
    const double end = GetWorld().GetTime().RealTime() + seconds - 1e-9;
    while (GetWorld().GetTime().RealTime() < end) GetWorld().Frame(kFrame);
  }

  GameObject* Find(const std::string& path) { return ObjectPath::Find(GetWorld(), path); }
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
  // Presses the button a player would press for this operation; fails the test when none can be.
  bool Press(const std::string& operation,
             const std::optional<std::string>& argument = std::nullopt) {
    Button* button = ButtonFinder::TopmostPressable(GetWorld(), operation, argument);
    EXPECT_NE(button, nullptr) << "no pressable button for " << operation << " "
                               << argument.value_or("");
    if (!button) return false;
    button->Click();
    return true;
  }
  bool CanPress(const std::string& operation,
                const std::optional<std::string>& argument = std::nullopt) {
    return ButtonFinder::TopmostPressable(GetWorld(), operation, argument) != nullptr;
  }

 private:
  static GameComposition::Options Options(nlohmann::json settings) {
    GameComposition::Options options;
    options.InMemoryStore = true;
    nlohmann::json all = {{"app.identifier", "com.studio.schoolbus"},
                          {"links.privacy", "https://www.example.com/privacy"},
                          {"ads.unit.banner", "banner-1"},
                          {"ads.unit.interstitial", "inter-1"},
                          {"ads.unit.rewarded", "rewarded-1"},
                          {"ads.unit.rewarded_interstitial", "rewinter-1"},
                          {"ads.fill.interstitial", false},
                          {"ads.latency", 0},
                          {"consent.region", "other"}};
    all.update(settings);
    options.Settings = std::move(all);
    return options;
  }

  GameComposition game_;
};

}  // namespace sb::testing
