#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ads/ads_sdk.h"

namespace sb {

class AdOverlay;
class World;

// The built-in ad network: it serves every request itself, with house ads, so the game's ad
// flows run for real without any outside service. Whether a load fills, how long it takes and
// how a viewer treats a rewarded ad come from the settings ("ads.fill.interstitial",
// "ads.fill.rewarded", "ads.fill.rewarded_interstitial", "ads.latency",
// "ads.rewarded_outcome", "ads.interstitial_auto_close") and can be changed while running.
// Reports are queued and handed out after Update, on the main thread; latencies are counted in
// real time.
class HouseAdNetwork : public AdsSdk {
 public:
  enum class Kind { Interstitial, Rewarded, RewardedInterstitial };
  enum class RewardedOutcome { Reward, Close };

  static constexpr int kScreenWidth = 960;  // the 1920 × 1080 canvas in density-independent pixels
  static constexpr int kScreenHeight = 540;
  static constexpr float kCanvasPixelsPerUnit = 2;
  // A viewer who closes a rewarded ad early does it after this long.
  static constexpr double kEarlyCloseAfter = 1;
  static constexpr double kDefaultLatency = 0.5;
  static constexpr double kMaxLatency = 60;

  explicit HouseAdNetwork(World& world);
  ~HouseAdNetwork() override;

  // --- AdsSdk ---
  void SetDeliverEventsOnMainThread(bool onMainThread) override { onMainThread_ = onMainThread; }
  bool DeliversEventsOnMainThread() const override { return onMainThread_; }
  void SetRequestConfiguration(const RequestConfiguration& configuration) override {
    configuration_ = configuration;
  }
  const RequestConfiguration& GetRequestConfiguration() const override { return configuration_; }
  void Initialize(InitCallback onComplete) override;
  void SetPartnerConsent(bool hasUserConsent) override { partnerConsent_ = hasUserConsent; }
  void SetPartnerDoNotSell(bool doNotSell) override { partnerDoNotSell_ = doNotSell; }
  void SetPartnerAgeRestrictedUser(bool ageRestricted) override {
    partnerAgeRestricted_ = ageRestricted;
  }
  std::unique_ptr<BannerView> CreateBannerView(std::string adUnitId, AdSize size,
                                               AdPosition position) override;
  int ScreenWidth() const override { return kScreenWidth; }
  AdSize CurrentOrientationAnchoredAdaptiveBannerSize(int width) const override;
  void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                          LoadCallback<InterstitialAd> onLoaded) override;
  void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                      LoadCallback<RewardedAd> onLoaded) override;
  void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback<RewardedInterstitialAd> onLoaded) override;

  // --- Service ---
  void OnAfterUpdate(World& world) override;
  void OnObjectDestroyed(World& world, GameObject& object) override;

  // --- how the network answers from now on (settings, the automation `ads` request) ---
  void SetFill(Kind kind, bool fill) { fill_[static_cast<int>(kind)] = fill; }
  bool Fills(Kind kind) const;
  void SetRewardedOutcome(RewardedOutcome outcome) { outcome_ = outcome; }
  RewardedOutcome GetRewardedOutcome() const;
  double Latency() const;

  // --- what the network was told, for tools and tests ---
  bool IsInitialized() const { return initialized_; }
  std::optional<bool> PartnerConsent() const { return partnerConsent_; }
  std::optional<bool> PartnerDoNotSell() const { return partnerDoNotSell_; }
  std::optional<bool> PartnerAgeRestrictedUser() const { return partnerAgeRestricted_; }
  int LoadRequests(Kind kind) const { return loadRequests_[static_cast<int>(kind)]; }
  // The overlay of the full-screen ad on screen, or null.
  AdOverlay* ShowingOverlay() const;

  // --- used by the network's own ads and banner views ---
  // Runs `report` on the main thread after `delay` seconds of real time (at the next hand-out
  // when 0). Without main-thread delivery a report without delay runs at once.
  void Post(std::function<void()> report, double delay = 0);
  // Opens the overlay for `ad`. False when another full-screen ad is on screen.
  bool OpenFullScreen(std::weak_ptr<FullScreenAd*> ad, Kind kind,
                      std::function<void(const Reward&)> onEarned);
  bool IsShowingFullScreen() const;
  // Calls `gone` when `object` is destroyed (until unwatched).
  void Watch(GameObject& object, std::function<void()> gone);
  void Unwatch(GameObject& object);
  World& GetWorld() const { return world_; }
  std::weak_ptr<HouseAdNetwork*> Handle() const { return self_; }

 private:
  struct Report {
    double Due = 0;
    std::uint64_t Sequence = 0;
    std::function<void()> Run;
  };

  template <class Ad, class Impl>
  void LoadFullScreen(Kind kind, const std::string& adUnitId, LoadCallback<Ad> onLoaded);
  AdOverlay& Overlay();
  void CloseFullScreen();

  World& world_;
  std::shared_ptr<HouseAdNetwork*> self_;
  bool onMainThread_ = false;
  bool initialized_ = false;
  RequestConfiguration configuration_;
  std::optional<bool> partnerConsent_, partnerDoNotSell_, partnerAgeRestricted_;
  std::optional<bool> fill_[3];
  std::optional<RewardedOutcome> outcome_;
  int loadRequests_[3] = {0, 0, 0};

  std::vector<Report> reports_;
  std::uint64_t nextSequence_ = 0;

  GameObject* overlayObject_ = nullptr;
  std::unordered_map<GameObject*, std::function<void()>> watched_;
};

}  // namespace sb
