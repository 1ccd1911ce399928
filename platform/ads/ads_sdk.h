#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ad_error.h"
#include "platform/ads/ad_position.h"
#include "platform/ads/ad_request.h"
#include "platform/ads/ad_size.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/initialization_status.h"
#include "platform/ads/interstitial_ad.h"
#include "platform/ads/request_configuration.h"
#include "platform/ads/rewarded_ad.h"
#include "platform/ads/rewarded_interstitial_ad.h"
#include "platform/engine/service.h"

namespace sb {

// The mobile advertising SDK as the game sees it. Every report (initialisation, load results,
// ad events) arrives on the main thread once SetDeliverEventsOnMainThread(true) was called.
// A load's `error` is null on success, and then the ad is set; on failure the ad is null.
class AdsSdk : public Service {
 public:
  template <class Ad>
  using LoadCallback = std::function<void(std::unique_ptr<Ad> ad, const AdError* error)>;
  // Null when initialisation did not produce a status.
  using InitCallback = std::function<void(const InitializationStatus* status)>;

  virtual void SetDeliverEventsOnMainThread(bool onMainThread) = 0;
  virtual bool DeliversEventsOnMainThread() const = 0;

  virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  virtual const RequestConfiguration& GetRequestConfiguration() const = 0;
  virtual void Initialize(InitCallback onComplete) = 0;

  // The privacy flags of the one mediation partner the game configures.
  virtual void SetPartnerConsent(bool hasUserConsent) = 0;
  virtual void SetPartnerDoNotSell(bool doNotSell) = 0;
  virtual void SetPartnerAgeRestrictedUser(bool ageRestricted) = 0;

  virtual std::unique_ptr<BannerView> CreateBannerView(std::string adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  // The full width of the screen in density-independent pixels.
  virtual int ScreenWidth() const = 0;
  // The anchored adaptive banner size for the current orientation, for a given width.
  virtual AdSize CurrentOrientationAnchoredAdaptiveBannerSize(int width) const = 0;

  virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback<InterstitialAd> onLoaded) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                              LoadCallback<RewardedAd> onLoaded) = 0;
  virtual void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                          LoadCallback<RewardedInterstitialAd> onLoaded) = 0;
};

}  // namespace sb
