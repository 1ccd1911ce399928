/*
 * Gives the ad tests an in-memory world and records what the code under test does to it.
 * RecordingNetwork notes each load, initialisation and partner flag, then normally hands the call
 * on to the house network. The spies stand in for the screens that receive rewards and write to
 * one shared log, so the order of calls across screens can be checked. A test builds AdsTestWorld
 * with its setting overrides, adds the recipients it needs, and then moves time on with Run.
 */
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "menu/main_menu.h"
#include "platform/ads/house_ad_network.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/consent/built_in_consent_service.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/settings/settings.h"
#include "platform/store/memory_key_value_store.h"
#include "platform/ui/persistent_canvas.h"
#include "play/play_scene_ui.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "tutorial/tutorial.h"

namespace sb::testing {

using CallLog = std::vector<std::string>;

// The overrides log and do not call the base class, so a reward leaves a log entry and none of the
// menu's own effects.
class MenuSpy : public MainMenu {
 public:
  explicit MenuSpy(CallLog& log) : log_(log) {}
  void GiveRewardAfterRewardedVideoAd() override {
    log_.push_back("MainMenu.GiveRewardAfterRewardedVideoAd");
  }
  void GiveRewardAfterRewardedInterAd() override {
    log_.push_back("MainMenu.GiveRewardAfterRewardedInterAd");
  }
  void NoAdAvailable() override { log_.push_back("MainMenu.NoAdAvailable"); }
  void UnlockBusAfterAd() override { log_.push_back("MainMenu.UnlockBusAfterAd"); }
  void UnlockModeAfterAd() override { log_.push_back("MainMenu.UnlockModeAfterAd"); }

 private:
  // The log is borrowed, not owned, and must outlive the spy.
  CallLog& log_;
};

// Entries carry the class name because Tutorial has a GiveRewardOfCoinsMultiplier too, and the
// shared log could not tell the two apart otherwise.
class PlayUiSpy : public PlaySceneUI {
 public:
  explicit PlayUiSpy(CallLog& log) : log_(log) {}
  void GiveExtraSecondsReward() override { log_.push_back("PlaySceneUI.GiveExtraSecondsReward"); }
  void OnSkipRewardedInterClick() override {
    log_.push_back("PlaySceneUI.OnSkipRewardedInterClick");
  }
  void GiveRewardOfCoinsMultiplier() override {
    log_.push_back("PlaySceneUI.GiveRewardOfCoinsMultiplier");
  }
  void AutoParkAfterRewarded() override { log_.push_back("PlaySceneUI.AutoParkAfterRewarded"); }

 private:
  CallLog& log_;
};

class TutorialSpy : public Tutorial {
 public:
  explicit TutorialSpy(CallLog& log) : log_(log) {}
  void GiveRewardOfCoinsMultiplier() override {
    log_.push_back("Tutorial.GiveRewardOfCoinsMultiplier");
  }
  void OnNextButtonClick() override { log_.push_back("Tutorial.OnNextButtonClick"); }

 private:
  CallLog& log_;
};

// A rewarded ad that loads but is refused the screen when shown (the system says no), so its
// failure comes from the show, not from CanShowAd.
template <class Base>
class RefusedAd : public Base {
 public:
  explicit RefusedAd(std::string id) : id_(std::move(id)) {}
  // Callers that check first must get a yes here, or they would never reach the failing Show.
  bool CanShowAd() const override { return true; }
  // The reward callback is left unnamed and is dropped: a refused ad pays nothing.
  void Show(std::function<void(const Reward&)>) override {
    // The handler is copied to a local before the call, so it may replace itself or destroy this
    // ad while it runs. It is called inside Show, not on a later frame, and an unset handler means
    // silence. The this-> is needed because the member belongs to a base that depends on the
    // template parameter.
    if (auto failed = this->OnAdFullScreenContentFailed) {
      failed(AdError{AdError::kAnotherAdShowing, "The screen was refused."});
    }
  }
  void Destroy() override {}
  const std::string& AdUnitId() const override { return id_; }

 private:
  std::string id_;
};

// The house network, recording when each kind was asked for and the partner flags in order.
class RecordingNetwork : public HouseAdNetwork {
 public:
  using HouseAdNetwork::HouseAdNetwork;

  // Rewarded and rewarded-interstitial loads from now on bring ads that are refused the screen.
  bool RefuseRewardedShows = false;

  void LoadInterstitialAd(const std::string& id, const AdRequest& r,
                          LoadCallback<InterstitialAd> cb) override {
    // Notes the game time of the request, not of the answer. Game time stands still at time scale
    // 0 and behind a full-screen ad, so gaps between entries leave those periods out.
    loadTimes[0].push_back(GetWorld().GetTime().GameTime());
    HouseAdNetwork::LoadInterstitialAd(id, r, std::move(cb));
  }
  void LoadRewardedAd(const std::string& id, const AdRequest& r,
                      LoadCallback<RewardedAd> cb) override {
    loadTimes[1].push_back(GetWorld().GetTime().GameTime());
    if (RefuseRewardedShows) {
      // Answers before the load call returns, bypassing the house network's fill and latency. The
      // null error marks success. The flag is read at load time, so ads loaded earlier keep their
      // normal behaviour.
      cb(std::make_unique<RefusedAd<RewardedAd>>(id), nullptr);
      return;
    }
    HouseAdNetwork::LoadRewardedAd(id, r, std::move(cb));
  }
  void LoadRewardedInterstitialAd(const std::string& id, const AdRequest& r,
                                  LoadCallback<RewardedInterstitialAd> cb) override {
    loadTimes[2].push_back(GetWorld().GetTime().GameTime());
    if (RefuseRewardedShows) {
      cb(std::make_unique<RefusedAd<RewardedInterstitialAd>>(id), nullptr);
      return;
    }
    HouseAdNetwork::LoadRewardedInterstitialAd(id, r, std::move(cb));
  }
  // Counts every call, repeated ones included, before passing it on.
  void Initialize(InitCallback cb) override {
    ++initializeCalls;
    HouseAdNetwork::Initialize(std::move(cb));
  }
  // The three partner setters share one list, so a test can compare both values and order, for
  // example "consent=true" followed by "doNotSell=false".
  void SetPartnerConsent(bool v) override {
    partnerCalls.push_back(std::string("consent=") + (v ? "true" : "false"));
    HouseAdNetwork::SetPartnerConsent(v);
  }
  void SetPartnerDoNotSell(bool v) override {
    partnerCalls.push_back(std::string("doNotSell=") + (v ? "true" : "false"));
    HouseAdNetwork::SetPartnerDoNotSell(v);
  }
  void SetPartnerAgeRestrictedUser(bool v) override {
    partnerCalls.push_back(std::string("ageRestricted=") + (v ? "true" : "false"));
    HouseAdNetwork::SetPartnerAgeRestrictedUser(v);
  }

  // Index 0 is interstitial, 1 rewarded and 2 rewarded interstitial. Refused loads are counted as
  // well.
  std::vector<double> loadTimes[3];
  std::vector<std::string> partnerCalls;
  int initializeCalls = 0;
};

// A world with the services the ads manager talks to, all in memory, with instant fills.
struct AdsTestWorld {
  static nlohmann::json DefaultSettings() {
    return {{"ads.unit.banner", "banner-1"},
            {"ads.unit.interstitial", "inter-1"},
            {"ads.unit.rewarded", "rewarded-1"},
            {"ads.unit.rewarded_interstitial", "rewinter-1"},
            {"ads.latency", 0},
            {"links.privacy", "https://example.com/privacy"},
            {"consent.region", "other"}};
  }

  using Overrides = std::initializer_list<std::pair<const char*, nlohmann::json>>;

  explicit AdsTestWorld(const Overrides& overrides = {}) {
    nlohmann::json values = DefaultSettings();
    // An override replaces the default under its key or adds a new key. With {{"ads.latency", 2}}
    // the latency changes from 0 to 2 and the unit ids stay as they were.
    for (const auto& [key, value] : overrides) values[key] = value;
    // The world takes ownership of each service, and the pointers kept here are borrowed. Services
    // are registered under their base types, so game code finds the test versions by the usual
    // lookup, while the fields keep the concrete types for the tests.
    settings = &world.Services().Add<Settings>(std::make_unique<Settings>(values));
    store = &world.Services().Add<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
    os = &world.Services().Add<OperatingSystem>(std::make_unique<HeadlessOperatingSystem>());
    network = &world.Services().Add<AdsSdk>(std::make_unique<RecordingNetwork>(world));
    consent = &world.Services().Add<ConsentSdk>(std::make_unique<BuiltInConsentService>(world));
    analyticsSdk = &world.Services().Add<AnalyticsSdk>(std::make_unique<AnalyticsSdk>(""));
  }

  AdsManager& Ads() { return *AdsManager::Instance(world); }

  // Runs frames of `dt` real seconds until `seconds` have passed.
  void Run(double seconds, double dt = 0.05) {
    // Adding 0.5 rounds to the nearest frame, so a quotient that falls a hair below a whole number
    // does not lose one. Run(1.05) gives 21 frames; Run(0.02) gives 0.4 + 0.5, cut to 0, and runs
    // none.
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }

  // Initialised with every kind loaded (fill permitting).
  AdsManager& Initialized() {
    AdsManager& ads = Ads();
    ads.SetupAndInitializeAds(ConsentStatus::NotRequired);
    // Four frames at the default step give the zero-latency loads time to arrive.
    Run(0.2);
    return ads;
  }

  // A recipient left out does not exist in the world, which lets a test cover a reward with no
  // screen to receive it.
  void AddRecipients(bool menu, bool play, bool tutorial) {
    World::BuildScope scope(world);
    if (menu) world.CreateObject("MainMenu").AddComponent<MenuSpy>(calls);
    if (play) world.CreateObject("PlaySceneUI").AddComponent<PlayUiSpy>(calls);
    if (tutorial) world.CreateObject("Tutorial").AddComponent<TutorialSpy>(calls);
  }

  void EnableAnalytics() {
    AnalyticsManager::Instance(world);
    // This frame moves the world on by 0.01 seconds, which a test comparing exact times has to
    // allow for.
    world.Frame(0.01);
    analyticsSdk->WaitForDependencyCheck();
  }

  // Returns null when there is no canvas or no such child. A closed overlay is still found, as an
  // inactive object, so tests can check that it is hidden.
  GameObject* Persistent(const std::string& name) const {
    GameObject* canvas = world.FindObject(PersistentCanvas::kName, true);
    return canvas ? canvas->FindChild(name) : nullptr;
  }

  CallLog calls;  // outlives the world, whose spies write to it
  World world;
  // These point into the world's services and are valid as long as the world is.
  Settings* settings = nullptr;
  KeyValueStore* store = nullptr;
  HeadlessOperatingSystem* os = nullptr;
  RecordingNetwork* network = nullptr;
  BuiltInConsentService* consent = nullptr;
  AnalyticsSdk* analyticsSdk = nullptr;
};

}  // namespace sb::testing
