#pragma once

#include <functional>
#include <string>

#include "platform/ads/ad_error.h"
#include "platform/ads/ad_value.h"

namespace sb {

// A loaded full-screen ad. Its events are raised on the main thread (see
// AdsSdk::SetDeliverEventsOnMainThread). A handler may destroy the ad it is called for.
class FullScreenAd {
 public:
  FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;
  virtual ~FullScreenAd() = default;

  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const AdError&)> OnAdFullScreenContentFailed;
  std::function<void(const AdValue&)> OnAdPaid;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void()> OnAdClicked;

  // Loaded, not shown yet, and nothing else on screen.
  virtual bool CanShowAd() const = 0;
  // Releases the ad; no event is raised for it afterwards.
  virtual void Destroy() = 0;
  virtual const std::string& AdUnitId() const = 0;
};

}  // namespace sb
