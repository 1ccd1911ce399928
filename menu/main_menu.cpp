/*
 * Drives the main menu: clicks switch panels, coroutines put an interstitial and a loading bar
 * before the next panel or scene, and rewarded ads pay out through a table that maps an id to a
 * method. Awake registers the menu as the world's instance and as the recipient of those ids, and
 * OnDestroy undoes both. The game, ads and sound managers are looked up at each use and may be
 * absent, so callers check for null. Flags on the game manager carry news between it and the menu,
 * such as a changed coin count.
 */
#include "menu/main_menu.h"

#include <string>
#include <utility>

#include "menu/daily_reward_view.h"
#include "menu/menu_helpers.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/ads_manager.h"
#include "services/reward_recipients.h"
#include "state/game_manager.h"
#include "state/game_utils.h"
#include "state/sound_manager.h"
#include "state/vehicle_item.h"

namespace sb {

namespace {

// The menu's rewarded videos and what each pays.
constexpr std::pair<const char*, void (MainMenu::*)()> kRewards[] = {
    {"FreeCoinsRV", &MainMenu::GiveRewardAfterRewardedVideoAd},
    {"FreeCoinsRI", &MainMenu::GiveRewardAfterRewardedInterAd},
    {"TryBus", &MainMenu::UnlockBusAfterAd},
    {"UnlockMode", &MainMenu::UnlockModeAfterAd},
};

}  // namespace

using menu_helpers::SetActive;
using menu_helpers::SetText;

// Awake registers the instance and OnDestroy clears it, so callers have to expect null outside
// that span.
MainMenu* MainMenu::Instance(World& world) {
  return world.Instances().Get<MainMenu>();
}

// --- helpers -----------------------------------------------------------------------------------

GameManager* MainMenu::Game() const {
  return GameManager::Instance(GetWorld());
}

// Only managers that already exist take part; the menu creates none.
AdsManager* MainMenu::Ads() const {
  return GetWorld().Instances().Get<AdsManager>();
}

SoundManager* MainMenu::Sound() const {
  return SoundManager::Instance(GetWorld());
}

void MainMenu::PlayClick() {
  if (SoundManager* sound = Sound()) sound->PlayButtonClickSound();
}

void MainMenu::ShowInterstitial() {
  if (AdsManager* ads = Ads()) ads->ShowInterstitial();
}

// Without an ads manager there is no interstitial to wait for.
bool MainMenu::MoveOnAfterAd() const {
  AdsManager* ads = Ads();
  return !ads || ads->MoveOnAfterAd();
}

void MainMenu::ShowRewarded(const char* rewardFor) {
  AdsManager* ads = Ads();
  if (!ads) return;
  // Set before the ad is requested. The id has to be one from kRewards, because OnRewardEarned
  // pays nothing for others.
  ads->RewardedAdFor = rewardFor;
  ads->ShowRewardedVideoAd();
}

MainMenu::ModeLevels MainMenu::PassengerMode() {
  GameManager* gm = Game();
  // The data pointer refers to the manager's own list, not a copy, and is null when there is no
  // manager.
  return {PassengersLevels, gm ? &gm->PassengersDataList : nullptr, maxPassengerLevelUnlockedIndex_,
          PassengersLevelsGrid};
}

MainMenu::ModeLevels MainMenu::ParkingMode() {
  GameManager* gm = Game();
  return {ParkingLevels, gm ? &gm->ParkingDataList : nullptr, maxParkingLevelUnlockedIndex_,
          ParkingLevelsGrid};
}

MainMenu::ModeLevels MainMenu::MultistoreyMode() {
  GameManager* gm = Game();
  return {MultistoreyLevels, gm ? &gm->MultistoreyDataList : nullptr,
          maxMultistoreyLevelUnlockedIndex_, MultistoreyLevelsGrid};
}

// --- creation ------------------------------------------------------------------------------------

void MainMenu::Awake() {
  World& world = GetWorld();
  world.GetTime().SetTimeScale(1);
  world.Instances().Set(this);
  RewardRecipients& recipients = RewardRecipients::Of(world);
  // Registration and payment read the same table, so a new reward needs just one new row.
  for (const auto& [id, pay] : kRewards) recipients.Register(id, *this);
  if (AdsManager* ads = Ads()) {
    ads->HideBannerOnTopLeft();
    ads->HideBigBanner();
    ads->ShowBannerOnTopRight();
  }
  if (SoundManager* sound = Sound()) {
    sound->StopReverseBeep();
    sound->StopRainSound();
  }
  if (AdsManager* ads = Ads()) ads->CheckInternet();
  GameManager* gm = Game();
  // The manager goes first, because the menu's own SetData then copies the selected bus from it.
  if (gm) gm->SetData();
  SetData();
  SetDefaultSettings();
  if (SoundManager* sound = Sound(); sound && sound->backgroundLoop) {
    sound->backgroundLoop->SetVolume(kMusicVolume);
  }
  if (gm && gm->IsHomeButtonClick) {
    ShowRewardedInterstitialPopup();
    gm->IsHomeButtonClick = false;
  }
  // Opens directly on bus selection, past the main panel. The flag stays set here;
  // ShowAdOnPlayClick clears it.
  if (gm && gm->IsNextButtonClick) {
    ShowRewardedInterstitialPopup();
    SetActive(MainMenuPanel, false);
    SetActive(BusSelectionPanel, true);
  }
  CreateDailyRewards();
}

void MainMenu::OnDestroy() {
  // The view holds a raw pointer to dailyRewards_, which dies with this menu, so it is taken back
  // first.
  if (DailyRewardPanelView) DailyRewardPanelView->SetRewards(nullptr);
  GetWorld().Instances().Clear(this);
  // Find can return null, so the teardown does not rely on the registry being there.
  if (RewardRecipients* recipients = RewardRecipients::Find(GetWorld())) recipients->Remove(*this);
}

void MainMenu::OnRewardEarned(const std::string& rewardFor) {
  for (const auto& [id, pay] : kRewards) {
    // Compares the text, not the pointers, as rewardFor is a std::string.
    if (rewardFor == id) (this->*pay)();
  }
}

void MainMenu::OnRewardAdNotShown(const std::string& rewardFor) {
  if (rewardFor == "FreeCoinsRV") NoAdAvailable();
}

void MainMenu::CreateDailyRewards() {
  auto* store = GetWorld().Services().Get<KeyValueStore>();
  if (!store) return;
  // The calendar gets the time from DailyRewardsClock if that was set before Awake, otherwise from
  // the system.
  dailyRewards_ = std::make_unique<DailyRewards>(
      *store,
      [this](int amount) {
        // The manager is looked up when a prize is paid, so one that appears after Awake is still
        // found.
        if (GameManager* gm = Game()) gm->UpdateCurrencyStatus(amount);
      },
      DailyRewardsClock ? DailyRewardsClock : DailyRewards::Clock(DailyRewards::SystemNow));
  if (DailyRewardPanelView) DailyRewardPanelView->SetRewards(dailyRewards_.get());
}

void MainMenu::SetData() {
  if (GameManager* gm = Game()) selectedBusIndex_ = gm->SelectedBusIndex;
  RefreshTotalCash();
  Invoke("SetViewContents", kSetViewContentsDelay, [this] { SetViewContents(); });
}

void MainMenu::RefreshTotalCash() {
  const auto* store = GetWorld().Services().Get<KeyValueStore>();
  // The count is read from the store, not from the game manager; a missing store or key shows as
  // 0.
  const int coins = store ? store->GetInt(GameUtils::TAG_CURRENCY, 0) : 0;
  SetText(TotalCash, std::to_string(coins));
}

// Every coin change reaches the counter here, a frame later, whoever made it.
void MainMenu::Update() {
  GameManager* gm = Game();
  // The flag says that the amount changed, not by how much, so several changes between two updates
  // share one refresh.
  if (!gm || !gm->IsCurrencyUpdated) return;
  RefreshTotalCash();
  gm->IsCurrencyUpdated = false;
}

// --- loading sequences and notifications ---------------------------------------------------------

void MainMenu::OnMainMenuPlayClick() {
  SetActive(MainMenuPanel, false);
  StartCoroutine(ShowAdOnPlayClick());
  PlayClick();
}

Coroutine MainMenu::FillLoadingBar() {
  // The bar's own value paces the loop; without a bar the same steps are counted here.
  float fill = 0;
  // The fill starts from the bar's current value, so callers empty it first: a bar still full from
  // an earlier run would end the loop without a single wait. With a step of 0.25, for example, an
  // empty bar takes four waits.
  if (LoadingFillBar) fill = LoadingFillBar->FillAmount;
  while (fill < 1.0f) {
    fill += kLoadingStep;
    if (LoadingFillBar) LoadingFillBar->FillAmount = fill;
    co_await WaitSeconds{kLoadingStepSeconds};
    // Read back after the wait, so if something else resets the bar meanwhile, the fill continues
    // from there.
    if (LoadingFillBar) fill = LoadingFillBar->FillAmount;
  }
}

Coroutine MainMenu::ShowAdOnPlayClick() {
  if (LoadingFillBar) LoadingFillBar->FillAmount = 0;
  ShowInterstitial();
  // Each check looks the ads manager up again, so the wait also ends if the manager goes away.
  co_await WaitUntil{[this] { return MoveOnAfterAd(); }};
  SetActive(LoadingPanel, true);
  if (AdsManager* ads = Ads()) ads->ShowBigBanner();
  co_await FillLoadingBar();
  if (AdsManager* ads = Ads()) ads->HideBigBanner();
  SetActive(LoadingPanel, false);
  SetActive(BusSelectionPanel, true);
  if (GameManager* gm = Game()) gm->IsNextButtonClick = false;
}

void MainMenu::Loading() {
  // A second tap would start a second ad and scene load. The sequence never resets the flag,
  // because it ends by leaving this scene.
  if (levelLoading_) return;
  levelLoading_ = true;
  StartCoroutine(LoadingSequence());
}

Coroutine MainMenu::LoadingSequence() {
  if (LoadingFillBar) LoadingFillBar->FillAmount = 0;
  ShowInterstitial();
  co_await WaitUntil{[this] { return MoveOnAfterAd(); }};
  SetActive(LoadingPanel, true);
  if (AdsManager* ads = Ads()) ads->ShowBigBanner();
  co_await FillLoadingBar();
  co_await WaitSeconds{kLevelLoadHoldSeconds};
  if (AdsManager* ads = Ads()) ads->HideBigBanner();
  GameManager* gm = Game();
  // The && binds tighter than the ?:, so a missing game manager leads to the tutorial, as an
  // unfinished one does.
  GetWorld().LoadScene(gm && gm->IsTutorialDone ? "GamePlay" : "Tutorial");
}

void MainMenu::ShowNotification(GameObject* Notification) {
  StartCoroutine(NotificationSequence(Notification));
}

// Runs are neither queued nor cancelled: each hides the backdrop when its own time is up.
Coroutine MainMenu::NotificationSequence(GameObject* notification) {
  SetActive(NotificationPanel, true);
  SetActive(notification, true);
  co_await WaitSeconds{kNotificationSeconds};
  SetActive(notification, false);
  SetActive(NotificationPanel, false);
}

// --- back navigation -----------------------------------------------------------------------------

void MainMenu::OnBackFromClick(const std::string& PanelName) {
  if (PanelName == "BusSelection") {
    SetActive(MainMenuPanel, true);
    SetActive(BusSelectionPanel, false);
  } else if (PanelName == "BusBuyPanel") {
    SetActive(BuyOptionsPopup, false);
  } else if (PanelName == "ModeSelection") {
    SetActive(BusSelectionPanel, true);
    SetActive(ModeSelectionPanel, false);
  } else if (PanelName == "LevelSelection") {
    SetActive(ModeSelectionPanel, true);
    // The name does not tell which mode's levels are open, so all three panels are closed.
    SetActive(PassengersLevelsPanel, false);
    SetActive(ParkingLevelsPanel, false);
    SetActive(MultistoreyLevelsPanel, false);
  } else if (PanelName == "Settings") {
    if (AdsManager* ads = Ads()) ads->HideBigBanner();
    // No panel is switched in this branch; what follows is left to the coroutine.
    StartCoroutine(ShowAdOnSettingsBack());
  } else if (PanelName == "DailyReward") {
    SetActive(DailyRewardPanel, false);
  }
  PlayClick();
}

}  // namespace sb
