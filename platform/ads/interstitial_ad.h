#pragma once

#include "platform/ads/full_screen_ad.h"

namespace sb {

class InterstitialAd : public FullScreenAd {
 public:
  // Opens the ad; a failure is reported through OnAdFullScreenContentFailed.
  virtual void Show() = 0;
};

}  // namespace sb
