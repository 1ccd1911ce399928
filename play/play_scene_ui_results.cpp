// PlaySceneUI: the result screen, its rewards and the saving of progress.

#include "play/play_scene_ui.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/os/operating_system.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/text.h"
#include "play/level_handler.h"
#include "play/object_helpers.h"
#include "play/player.h"
#include "play/reward_multiplier_zoom.h"
#include "play/target_camera.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "state/game_manager.h"
#include "state/level_item.h"
#include "state/sound_manager.h"

namespace sb {

// --- results -----------------------------------------------------------------------------------

void PlaySceneUI::ShowLevelComplete() {
  // Starting the coroutine before time stops is harmless, since its delay runs on real time and
  // its ad wait polls a condition.
  StartCoroutine(ShowAdOnLevelComplete());
  SetBusAudio(false);
  if (SoundManager* sound = Sound()) sound->StopReverseBeep();
  GetWorld().GetTime().SetTimeScale(0);
}

Coroutine PlaySceneUI::ShowAdOnLevelComplete() {
  if (AdsManager* ads = Ads()) {
    ads->ShowInterstitial();
    // The manager is looked up again on each poll instead of being captured, so the wait also ends
    // if it goes away while the ad is showing.
    co_await WaitUntil{[this] {
      AdsManager* a = Ads();
      return !a || a->MoveOnAfterAd();
    }};
  }
  // The time scale is 0 by now, so a wait on game time would never finish and the panel would not
  // appear.
  co_await WaitRealtime{kPanelAfterAd};
  if (AdsManager* ads = Ads()) ads->ShowBigBanner();
  ShowLevelCompletePanel();
}

void PlaySceneUI::ShowLevelCompletePanel() {
  // Opened before anything is saved, so that the level's progress and the coins fall within one
  // held save. It is released where the reward is paid, in GiveRewardOfCoinsMultiplier or
  // OnCloseDoubleRewardPanel.
  resultSave_.emplace(GetWorld().Services().Get<KeyValueStore>());
  if (auto* analytics = GetWorld().Instances().Get<AnalyticsManager>()) {
    analytics->CompleteLevel(SelectedMode(), SelectedLevel());
  }
  if (SoundManager* sound = Sound()) sound->PlaySuccess();
  SetText(CoinsRewardText, std::to_string(CoinsReward));
  SetText(LevelRewardText, std::to_string(LevelReward));
  // With three coins collected at 50 each and a level reward of 500, the total is 150 + 500 = 650.
  TotalReward = CoinsReward + LevelReward;
  SetText(TotalRewardText, std::to_string(TotalReward));
  if (Player) {
    if (Player->DropPointCamera) Player->DropPointCamera->Object().SetActive(false);
    if (Player->LevelCompleteCamera) Player->LevelCompleteCamera->Object().SetActive(false);
    SetActive(Player->VehicleCamera, false);
    SetActive(Player->AllCamerasObject, false);
  }
  SetActive(VehicleControlsCanvas, false);
  if (Player) Player->Object().SetActive(false);
  SetActive(LevelCompleteCanvas, true);
  const int level = SelectedLevel();
  // Levels 1, 2, 4 and 5 go straight to the reward offer. Levels 0, 3 and 6 ask for feedback
  // first, and both buttons of that panel then lead on to the offer.
  if (level != 0 && level % 3 != 0) {
    ShowRewardPanel();
  } else {
    ShowFeedbackPanel();
  }
  SetActive(LevelCompleteEffects, true);
  if (GameManager* gm = Game()) {
    if (gm->IsPassengerMode) {
      PassengerModeSaveGameStatus();
    } else if (gm->IsParkingMode) {
      ParkingModeSaveGameStatus();
    } else if (gm->IsMultistoreyMode) {
      MultistoreyModeSaveGameStatus();
    }
  }
  GetWorld().GetTime().SetTimeScale(0);
}

void PlaySceneUI::ShowFeedbackPanel() {
  SetActive(FeedbackPanel, true);
}

void PlaySceneUI::OnRateUsButtonClick() {
  SetActive(FeedbackPanel, false);
  if (auto* os = GetWorld().Services().Get<OperatingSystem>()) {
    os->OpenUrl("market://details?id=" + os->AppIdentifier());
  }
  ShowRewardPanel();
  PlayClick();
}

void PlaySceneUI::OnCloseFeedbackButtonClick() {
  SetActive(FeedbackPanel, false);
  ShowRewardPanel();
  PlayClick();
}

void PlaySceneUI::ShowRewardPanel() {
  SetActive(DoubleRewardPanel, true);
  // Any earlier zoom is stopped first, so two sequences never work on the same text and
  // multiplier.
  StopCoroutine(zoomSequence_);
  zoomSequence_ = StartCoroutine(RewardMultiplierTextZoomInOut());
}

Coroutine PlaySceneUI::RewardMultiplierTextZoomInOut() {
  for (int cycle = 0; cycle < kMultiplierCycles; ++cycle) {
    // Checked between cycles; a cycle already under way is cut short by StopCoroutine in the
    // button handlers instead.
    if (IsRewardButtonClicked) co_return;
    co_await ZoomRewardMultiplierOnce(GetWorld(), WatchAdText, RewardMultiplier);
  }
}

void PlaySceneUI::OnGetRewardClick() {
  // Once the reward is paid no further video is asked for. The payment itself does not happen here
  // but in GiveRewardOfCoinsMultiplier, which uses RewardMultiplier as it stands at that moment.
  if (!IsRewardGiven) {
    if (AdsManager* ads = Ads()) {
      ads->RewardedAdFor = "CoinsMultiplierReward";
      ads->ShowRewardedVideoAd();
    }
  }
  IsRewardButtonClicked = true;
  StopCoroutine(zoomSequence_);
  PlayClick();
}

void PlaySceneUI::GiveRewardOfCoinsMultiplier() {
  // The reward is paid once: by the video or by closing the offer, never both.
  if (IsRewardGiven) return;
  if (GameManager* gm = Game()) gm->UpdateCurrencyStatus(RewardMultiplier * LevelReward);
  // Released after the currency update, so the coins are still inside the held save. With a level
  // reward of 500 and a multiplier of 3, 1500 has been added.
  resultSave_.reset();
  SetText(TotalRewardText, std::to_string(TotalReward * RewardMultiplier));
  IsRewardGiven = true;
  SetActive(LevelCompletePanel, true);
  SetActive(Coins, true);
  SetActive(DoubleRewardPanel, false);
}

void PlaySceneUI::OnCloseDoubleRewardPanel() {
  StopCoroutine(zoomSequence_);
  SetActive(LevelCompletePanel, true);
  SetActive(DoubleRewardPanel, false);
  // Closing without the video pays the plain level reward. If the video has already paid, this
  // handler just swaps the panels. Setting IsRewardGiven also makes a late video callback return
  // without paying again.
  if (!IsRewardGiven) {
    IsRewardGiven = true;
    if (GameManager* gm = Game()) gm->UpdateCurrencyStatus(LevelReward);
    resultSave_.reset();
  }
  PlayClick();
}

// --- saved progress ------------------------------------------------------------------------------

void PlaySceneUI::PassengerModeSaveGameStatus() {
  if (GameManager* gm = Game()) SaveGameStatus(gm->PassengersDataList);
}

void PlaySceneUI::ParkingModeSaveGameStatus() {
  if (GameManager* gm = Game()) SaveGameStatus(gm->ParkingDataList);
}

void PlaySceneUI::MultistoreyModeSaveGameStatus() {
  if (GameManager* gm = Game()) SaveGameStatus(gm->MultistoreyDataList);
}

// Marks the finished level and unlocks the one after it, both in the store and in the list held in
// memory. Ids start at 1 while the list starts at 0, so k - 1 is the finished level and k the
// next. In a list of 10, Id 3 completes levels[2] and unlocks levels[3]; Id 10 is the last and has
// nothing to unlock.
void PlaySceneUI::SaveGameStatus(std::vector<LevelItem>& levels) {
  GameManager* gm = Game();
  KeyValueStore* store = GetWorld().Services().Get<KeyValueStore>();
  if (!gm || !gm->SelectedLevel || !store) return;
  const int k = gm->SelectedLevel->Id;
  const int count = static_cast<int>(levels.size());
  // Keeps both indexes below inside the list; an empty list fails here for any Id.
  if (k < 1 || k > count) {
    Log::Error("PlaySceneUI: the completed level " + std::to_string(k) + " is not in its list");
    return;
  }
  NextLevelIndex = k;
  LevelItem& completed = levels[static_cast<std::size_t>(k - 1)];
  const std::string completedKey = completed.Name + "IsCompleted";
  bool wrote = false;
  if (k >= count) {
    // Written just on the first completion, so replaying the last level does not cause another
    // save.
    if (store->GetInt(completedKey, 0) == 0) {
      store->SetInt(completedKey, 1);
      wrote = true;
    }
    completed.IsCompleted = true;
  } else {
    LevelItem& next = levels[static_cast<std::size_t>(k)];
    const std::string lockKey = next.Name + "IsLocked";
    // A missing key reads as 1, locked, so a level that was never stored is unlocked like any
    // other.
    if (store->GetInt(lockKey, 1) == 1) {
      store->SetInt(lockKey, 0);
      if (store->GetInt(completedKey, 0) == 0) store->SetInt(completedKey, 1);
      wrote = true;
    }
    next.IsLocked = false;
    completed.IsCompleted = true;
    // The handler's level is an index, so after index 2 this gives 3. Without a handler k serves,
    // being already the index of the next level.
    const int following = LevelHandler ? LevelHandler->SelectedLevel + 1 : k;
    // SelectedLevel points into the vector itself, so the list must not be resized while the
    // pointer is in use. An index outside the list falls back to the next level.
    gm->SelectedLevel =
        following >= 0 && following < count ? &levels[static_cast<std::size_t>(following)] : &next;
  }
  // Lands with the coins of the offer, in the save the result screen holds open.
  if (wrote) store->Save();
}

void PlaySceneUI::OnNextLevelButtonClick() {
  PlayClick();
  SetActive(LoadingPanel, true);
  // The scene load below does not wait for this ad.
  if (AdsManager* ads = Ads()) ads->ShowInterstitial();
  GetWorld().LoadScene("GamePlay");
}

// Saving may have moved gm->SelectedLevel on to the following level, so it is pointed back at the
// list entry of the level just played before the scene loads again. With no mode set, or an index
// outside the list, it stays as it is.
void PlaySceneUI::OnLevelCompleteRestartButtonClick() {
  PlayClick();
  if (GameManager* gm = Game()) {
    std::vector<LevelItem>* levels = nullptr;
    if (gm->IsPassengerMode) {
      levels = &gm->PassengersDataList;
    } else if (gm->IsParkingMode) {
      levels = &gm->ParkingDataList;
    } else if (gm->IsMultistoreyMode) {
      levels = &gm->MultistoreyDataList;
    }
    const int level = SelectedLevel();
    if (levels && level >= 0 && level < static_cast<int>(levels->size())) {
      gm->SelectedLevel = &(*levels)[static_cast<std::size_t>(level)];
    }
  }
  GetWorld().LoadScene("GamePlay");
}

}  // namespace sb
