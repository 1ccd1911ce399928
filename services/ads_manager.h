#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/interstitial_ad.h"
#include "platform/ads/request_configuration.h"
#include "platform/ads/rewarded_ad.h"
#include "platform/ads/rewarded_interstitial_ad.h"
#include "platform/consent/consent_status.h"
#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"
#include "services/banner_ad.h"

namespace sb {

class AdsSdk;
class GameObject;
class World;

// The one way into the ads SDK: consent-dependent initialisation, three banner slots, one held
// ad of each full-screen kind (reloaded with a growing back-off after failures), the
// interstitial gate that callers poll through MoveOnAfterAd, the rewarded ads whose earned
// reward is handed to the RewardRecipient registered for RewardedAdFor, and the network wait that
// pauses the game while the device is offline. A persistent singleton.
class AdsManager : public Component {
 public:
  static constexpr const char* kNone = "None";
  // Longest wait between two reloads of a kind: 2^6 s.
  static constexpr int kMaxBackOffExponent = 6;
  static constexpr double kAdNoticeSeconds = 1;
  static constexpr double kConsentErrorSeconds = 3;

  // The recorded manager; when there is none, a new object "AdsManager" with a manager on it.
  static AdsManager* Instance(World& world);

  // --- set by the scene, or taken from the settings when left empty ---
  // Slot 0 top-right, slot 1 top-left, slot 2 the big banner.
  std::vector<BannerAd> bannerAd;
  std::string InterstitialAdId;
  std::string RewardedAdId;
  std::string RewardedInterstitialAdId;
  std::string PrivacyPolicyLink;
  // Created on the persistent canvas when the scene gives none.
  GameObject* AdMayAppearPanel = nullptr;
  GameObject* UpdateGdprConsentError = nullptr;
  GameObject* NoInternetPopup = nullptr;

  // Written by each caller just before a rewarded show; never cleared by the dispatch.
  std::string RewardedAdFor = kNone;

  // --- network ---
  // Pauses the game (time scale 0) behind NoInternetPopup until the device is reachable,
  // testing every second of real time; with a connection it sets the time scale to 1 at once.
  void CheckInternet();
  bool MoveOnAfterNet() const { return isInternetConnected_; }
  // The same test without pausing: the popup shows until the connection returns.
  void CheckInternetStatus();

  // --- consent and initialisation ---
  void SetupAndInitializeAds(ConsentStatus status);
  void ShowPrivacyPolicy();
  void UpdateGdprConset();

  // --- banners ---
  void ShowBanner(int BannerIndex);
  void HideBanner(int BannerIndex);
  void DestroyBanner(int BannerIndex);
  void ShowBannerOnTopRight() { ShowBanner(0); }
  void HideBannerOnTopRight() { HideBanner(0); }
  void ShowBannerOnTopLeft() { ShowBanner(1); }
  void HideBannerOnTopLeft() { HideBanner(1); }
  void ShowBigBanner() { ShowBanner(2); }
  void HideBigBanner() { HideBanner(2); }

  // --- full-screen ads ---
  void LoadInterstitialAd();
  // The gate: the notice for a second of real time, then the interstitial if one can be
  // shown; MoveOnAfterAd turns true once it is closed, failed, or there was none.
  void ShowInterstitial();
  bool MoveOnAfterAd() const { return isMoveOn_; }
  void ShowRewardedVideoAd();
  void ShowRewardedInterstitialAd();
  bool IsRewardedInterstitialAdNull() const { return rewardedInterstitialAd_ == nullptr; }

  // --- state, for the scenes' tools and tests ---
  bool IsAdSdkInitialized() const { return isAdSdkInitialized_; }
  bool IsInternetConnected() const { return isInternetConnected_; }
  int ReloadInterstitialAdAttempts() const { return reloadInterstitialAdAttempts_; }
  int ReloadRewardedAdAttempts() const { return reloadRewardedAdAttempts_; }
  int ReloadRewardedInterstitialAdAttempts() const { return reloadRewardedInterstitialAdAttempts_; }
  bool HasInterstitialAd() const { return interstitialAd_ != nullptr; }
  bool HasRewardedAd() const { return rewardedAd_ != nullptr; }
  bool HasRewardedInterstitialAd() const { return rewardedInterstitialAd_ != nullptr; }
  const RewardedAd* HeldRewardedAd() const { return rewardedAd_.get(); }
  // The delay before the next reload after `failures` failures in a row.
  static double BackOffSeconds(int failures);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  AdsSdk* Sdk() const;
  void TakeSettings();
  void CreateNotices();
  void SetNotice(GameObject* notice, bool active);

  Coroutine WaitForNet();
  void WaitForInternet();
  bool IsReachable() const;

  void GetPlayerConsent();
  void ShowConsentError();
  void AutoCloseGdprConsentError();
  void InitializeAdsWith_EEA();
  void InitializeAds(const RequestConfiguration& configuration);
  static RequestConfiguration AdRequestConfiguration();

  void HideAllBanners();

  void LoadRewardedAd();
  void LoadRewardedInterstitialAd();
  template <class Ad>
  struct Kind;
  template <class Ad>
  void Load(Kind<Ad> kind);
  void RegisterInterstitialAdEventHandlers(InterstitialAd& ad);
  void RegisterRewardedAdEventHandlers(RewardedAd& ad);
  void RegisterRewardedInterstititialAdEventHandlers(RewardedInterstitialAd& ad);

  Coroutine InterstitialHandler();
  void AfterAd();
  void RewardedAdEnded(bool& earned);
  void RewardedVideoAdResult(bool result);

  // Reports that arrive after this manager is gone are dropped.
  template <class F>
  auto Guarded(F f);

  bool isDuplicate_ = false;
  std::unique_ptr<InterstitialAd> interstitialAd_;
  std::unique_ptr<RewardedAd> rewardedAd_;
  std::unique_ptr<RewardedInterstitialAd> rewardedInterstitialAd_;
  bool isAdSdkInitialized_ = false;
  bool isInternetConnected_ = false;
  int reloadInterstitialAdAttempts_ = 0;
  bool isMoveOn_ = false;
  int reloadRewardedAdAttempts_ = 0;
  int reloadRewardedInterstitialAdAttempts_ = 0;

  // Only the latest load of a kind counts; a report of an earlier one is dropped.
  unsigned interstitialLoads_ = 0, rewardedLoads_ = 0, rewardedInterstitialLoads_ = 0;
  bool interstitialHandlerRunning_ = false;
  bool interstitialOnScreen_ = false;
  bool rewardedEarned_ = false, rewardedInterstitialEarned_ = false;
  CoroutineHandle netWait_;
  std::shared_ptr<AdsManager*> alive_ = std::make_shared<AdsManager*>(this);
};

}  // namespace sb
