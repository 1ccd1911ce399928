#pragma once

#include <functional>
#include <string>

#include "platform/ads/ad_error.h"
#include "platform/ads/ad_position.h"
#include "platform/ads/ad_request.h"
#include "platform/ads/ad_size.h"

namespace sb {

// A banner slot on the screen. Created hidden until shown.
class BannerView {
 public:
  BannerView() = default;
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;
  virtual ~BannerView() = default;

  std::function<void()> OnBannerAdLoaded;
  std::function<void(const AdError&)> OnBannerAdLoadFailed;

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Removes the view from the screen; the object may then only be deleted.
  virtual void Destroy() = 0;

  virtual const std::string& AdUnitId() const = 0;
  virtual AdSize Size() const = 0;
  virtual AdPosition Position() const = 0;
  virtual bool IsVisible() const = 0;
  virtual bool IsLoaded() const = 0;
};

}  // namespace sb
