// MainMenu: free coins, the returning player's offer and the daily reward.

#include "menu/main_menu.h"

#include <string>

#include "menu/daily_reward_view.h"
#include "menu/menu_helpers.h"
#include "platform/engine/running_flag.h"
#include "platform/ui/text.h"
#include "services/ads_manager.h"
#include "state/game_manager.h"

namespace sb {

using menu_helpers::Countdown;
using menu_helpers::SetActive;
using menu_helpers::SetText;

// --- free coins and the returning player's offer ---------------------------------------------

void MainMenu::OnFreeCoinsBtnClick() {
  SetActive(FreeCoinsPanel, true);
  PlayClick();
}

void MainMenu::OnFreeCoinsYesNoBtnClick(const std::string& FreeCoins) {
  if (FreeCoins == "Yes") {
    ShowRewarded("FreeCoinsRV");
  } else if (FreeCoins == "No") {
    SetActive(FreeCoinsPanel, false);
  }
  PlayClick();
}

void MainMenu::GiveRewardAfterRewardedVideoAd() {
  if (GameManager* gm = Game()) gm->UpdateCurrencyStatus(kCoinsReward);
  SetActive(FreeCoinsPanel, false);
  ShowNotification(CoinsRewardedMsg);
}

void MainMenu::NoAdAvailable() {
  ShowNotification(NoAdAvailableMsg);
}

void MainMenu::CoinsRewarded() {
  ShowNotification(CoinsRewardedMsg);
}

void MainMenu::ShowRewardedInterstitialPopup() {
  // Both creation flags may ask for the offer; one countdown serves them. Two at once would
  // share one counter, skip numbers and ask for a second ad while the first is on screen.
  if (rewardedInterRunning_) return;
  StartCoroutine(RewardedInterstitialPopup());
}

Coroutine MainMenu::RewardedInterstitialPopup() {
  const RunningFlag running(rewardedInterRunning_);
  SetActive(RewardedInterPopup, true);
  while (rewardedInterTime_ > 0) {
    SetText(RewardedInterTimerText, Countdown("Video Starts in ", rewardedInterTime_));
    --rewardedInterTime_;
    co_await WaitSeconds{1};
  }
  if (showRewardedInterstitialAd_) {
    if (AdsManager* ads = Ads()) {
      ads->RewardedAdFor = "FreeCoinsRI";
      ads->ShowRewardedInterstitialAd();
    }
  }
  SetActive(RewardedInterPopup, false);
}

// The countdown runs on unseen and ends without an ad.
void MainMenu::OnSkipRewardedInterClick() {
  showRewardedInterstitialAd_ = false;
  SetActive(RewardedInterPopup, false);
  PlayClick();
}

void MainMenu::GiveRewardAfterRewardedInterAd() {
  if (GameManager* gm = Game()) gm->UpdateCurrencyStatus(kCoinsReward);
  ShowNotification(CoinsRewardedMsg);
}

void MainMenu::OnDailyRewardClick() {
  SetActive(DailyRewardPanel, true);
  PlayClick();
}

}  // namespace sb
