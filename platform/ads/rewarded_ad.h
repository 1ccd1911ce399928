#pragma once

#include <functional>

#include "platform/ads/full_screen_ad.h"
#include "platform/ads/reward.h"

namespace sb {

class RewardedAd : public FullScreenAd {
 public:
  // Opens the ad; `onUserEarnedReward` runs once if the viewer watches it to the end.
  virtual void Show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
};

}  // namespace sb
