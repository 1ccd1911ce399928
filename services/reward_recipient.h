#pragma once

#include <string>

namespace sb {

// A scene component that is paid for rewarded ads. It registers itself in RewardRecipients for
// the reward identifiers it answers when it is created and removes itself when it goes, so the
// ads manager pays whoever is on screen without knowing the scenes.
class RewardRecipient {
 public:
  // The ad shown for `rewardFor` was watched to its reward.
  virtual void OnRewardEarned(const std::string& rewardFor) = 0;
  // No ad could be shown for `rewardFor`.
  virtual void OnRewardAdNotShown(const std::string& /*rewardFor*/) {}
  // The ad for `rewardFor` was closed before its reward.
  virtual void OnRewardAdClosedEarly(const std::string& /*rewardFor*/) {}

 protected:
  RewardRecipient() = default;
  RewardRecipient(const RewardRecipient&) = default;
  RewardRecipient& operator=(const RewardRecipient&) = default;
  ~RewardRecipient() = default;
};

}  // namespace sb
