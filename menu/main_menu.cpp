#include "menu/main_menu.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "menu/daily_reward_view.h"
#include "menu/ui_action_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/running_flag.h"
#include "platform/engine/world.h"
#include "platform/os/operating_system.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controls.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "services/cp_interstitial_ad.h"
#include "services/feedback_more_games_generic_share_manager.h"
#include "state/game_manager.h"
#include "state/game_utils.h"
#include "state/level_item.h"
#include "state/sound_manager.h"
#include "state/vehicle_item.h"

namespace sb {
namespace {

constexpr const char* kModeLockSuffix = "IsLock";

void SetActive(GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

void SetText(Text* text, std::string value) {
  if (text) text->SetText(std::move(value));
}

template <class T>
T* At(const std::vector<T*>& items, int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
  return items[static_cast<std::size_t>(index)];
}

GameObject* ChildOf(GameObject* object, const char* name) {
  return object ? object->FindChild(name) : nullptr;
}

// Of a set of highlights, exactly the chosen one shows.
void ShowOnly(std::initializer_list<GameObject*> glows, GameObject* chosen) {
  for (GameObject* glow : glows) SetActive(glow, glow == chosen);
}

// The countdown labels read "… 05", "… 04" and so on.
std::string Countdown(const char* prefix, int seconds) {
  return std::string(prefix) + "0" + std::to_string(seconds);
}

}  // namespace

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
  ads->RewardedAdFor = rewardFor;
  ads->ShowRewardedVideoAd();
}

MainMenu::ModeLevels MainMenu::PassengerMode() {
  GameManager* gm = Game();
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
  if (gm && gm->IsNextButtonClick) {
    ShowRewardedInterstitialPopup();
    SetActive(MainMenuPanel, false);
    SetActive(BusSelectionPanel, true);
  }
  CreateDailyRewards();
}

void MainMenu::OnDestroy() {
  if (DailyRewardPanelView) DailyRewardPanelView->SetRewards(nullptr);
  GetWorld().Instances().Clear(this);
}

void MainMenu::CreateDailyRewards() {
  auto* store = GetWorld().Services().Get<KeyValueStore>();
  if (!store) return;
  dailyRewards_ = std::make_unique<DailyRewards>(
      *store,
      [this](int amount) {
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
  const int coins = store ? store->GetInt(GameUtils::TAG_CURRENCY, 0) : 0;
  SetText(TotalCash, std::to_string(coins));
}

// Every coin change reaches the counter here, a frame later, whoever made it.
void MainMenu::Update() {
  GameManager* gm = Game();
  if (!gm || !gm->IsCurrencyUpdated) return;
  RefreshTotalCash();
  gm->IsCurrencyUpdated = false;
}

// --- the bus stand -------------------------------------------------------------------------------

void MainMenu::SelectBusAt(int index) {
  GameManager* gm = Game();
  if (!gm) return;
  const int count = static_cast<int>(gm->BusesDataList.size());
  gm->SelectedBus =
      index >= 0 && index < count ? &gm->BusesDataList[static_cast<std::size_t>(index)] : nullptr;
}

void MainMenu::SetViewContents() {
  GameManager* gm = Game();
  if (gm) selectedBusIndex_ = gm->SelectedBusIndex;
  SelectBusAt(selectedBusIndex_);
  for (int i = 0; i < kStandBuses; ++i) SetActive(At(Buses, i), false);
  ShowBusOnStand();
}

void MainMenu::ShowBusOnStand() {
  SetActive(At(Buses, selectedBusIndex_), true);
  GameManager* gm = Game();
  VehicleItem* bus = gm ? gm->SelectedBus : nullptr;
  if (!bus) return;
  if (auto* tweens = GetWorld().Services().Get<TweenManager>()) {
    const std::pair<Image*, std::pair<float, double>> bars[] = {
        {SpeedFillBar, {bus->Speed, 0.3}},
        {HandlingFillBar, {bus->Handling, 0.4}},
        {BrakesFillBar, {bus->Brakes, 0.5}},
        {GripFillBar, {bus->Grip, 0.6}},
    };
    for (const auto& [bar, target] : bars) {
      if (bar) tweens->FillTo(*bar, target.first, target.second);
    }
  }
  if (bus->IsLocked) {
    SetActive(PlayButtonOnBusSelection, false);
    SetActive(BuyOptionsPopup, true);
    SetText(BusPriceText, std::to_string(bus->Price));
    return;
  }
  SetActive(PlayButtonOnBusSelection, true);
  SetActive(BuyOptionsPopup, false);
  gm->UpdateSelectedBusIndex(selectedBusIndex_);
}

void MainMenu::HideBusOnStand() {
  SetActive(At(Buses, selectedBusIndex_), false);
}

void MainMenu::UpdateBusTruckIndex(int value) {
  GameManager* gm = Game();
  const int count = gm ? static_cast<int>(gm->BusesDataList.size()) : 0;
  selectedBusIndex_ += value;
  if (selectedBusIndex_ >= count) {
    selectedBusIndex_ = 0;
  } else if (selectedBusIndex_ < 0) {
    selectedBusIndex_ = count - 1;
  }
}

void MainMenu::ShowArrowedBus(int step) {
  HideBusOnStand();
  UpdateBusTruckIndex(step);
  SelectBusAt(selectedBusIndex_);
  ShowBusOnStand();
  PlayClick();
}

void MainMenu::OnBusSelectionLeftArrowButtonClicked() {
  ShowArrowedBus(-1);
}

void MainMenu::OnBusSelectionRightArrowButtonClicked() {
  ShowArrowedBus(+1);
}

void MainMenu::OnBuyBusWithCoinsButtonClicked() {
  PlayClick();
  GameManager* gm = Game();
  VehicleItem* bus = gm ? gm->SelectedBus : nullptr;
  if (!bus || !bus->IsLocked) return;
  if (gm->Currency < bus->Price) {
    SetActive(FreeCoinsPanel, true);
    return;
  }
  gm->UpdateCurrencyStatus(-bus->Price);
  UnlockBus();
}

void MainMenu::UnlockBus() {
  GameManager* gm = Game();
  VehicleItem* bus = gm ? gm->SelectedBus : nullptr;
  if (!bus) return;
  if (auto* store = GetWorld().Services().Get<KeyValueStore>()) {
    store->SetInt(bus->Name + std::string(GameUtils::TAG_IS_LOCKED), 0);
    store->Save();
  }
  bus->IsLocked = false;
  gm->UpdateSelectedBusIndex(selectedBusIndex_);
  SetActive(PlayButtonOnBusSelection, true);
  SetActive(BuyOptionsPopup, false);
  ShowNotification(NewBusUnlockMsg);
}

void MainMenu::OnTryBusWithVAButtonClicked() {
  ShowRewarded("TryBus");
  PlayClick();
}

// In memory only: the next creation of the menu reloads the locks from the store.
void MainMenu::UnlockBusAfterAd() {
  GameManager* gm = Game();
  VehicleItem* bus = gm ? gm->SelectedBus : nullptr;
  if (!bus) return;
  bus->IsLocked = false;
  SetActive(PlayButtonOnBusSelection, true);
  SetActive(BuyOptionsPopup, false);
  if (auto* analytics = GetWorld().Instances().Get<AnalyticsManager>()) {
    analytics->VehicleUnlocked(bus->Name);
  }
}

void MainMenu::OnBusSelectionPlayClick() {
  ShowCpInterAd();
  SetActive(BusSelectionPanel, false);
  CheckModesStatus();
  SetActive(ModeSelectionPanel, true);
  PlayClick();
}

void MainMenu::ShowCpInterAd() {
  if (isPopAdShown_ || !CPInterAd || !CPInterAd->CanShowAd()) return;
  CPInterAd->ShowAd();
  isPopAdShown_ = true;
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
  if (LoadingFillBar) fill = LoadingFillBar->FillAmount;
  while (fill < 1.0f) {
    fill += kLoadingStep;
    if (LoadingFillBar) LoadingFillBar->FillAmount = fill;
    co_await WaitSeconds{kLoadingStepSeconds};
    if (LoadingFillBar) fill = LoadingFillBar->FillAmount;
  }
}

Coroutine MainMenu::ShowAdOnPlayClick() {
  if (LoadingFillBar) LoadingFillBar->FillAmount = 0;
  ShowInterstitial();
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
    SetActive(PassengersLevelsPanel, false);
    SetActive(ParkingLevelsPanel, false);
    SetActive(MultistoreyLevelsPanel, false);
  } else if (PanelName == "Settings") {
    if (AdsManager* ads = Ads()) ads->HideBigBanner();
    StartCoroutine(ShowAdOnSettingsBack());
  } else if (PanelName == "DailyReward") {
    SetActive(DailyRewardPanel, false);
  }
  PlayClick();
}

// --- modes ---------------------------------------------------------------------------------------

void MainMenu::CheckModesStatus() {
  auto* store = GetWorld().Services().Get<KeyValueStore>();
  if (!store || Modes.empty() || !Modes.front()) return;
  store->SetInt(Modes.front()->Name() + kModeLockSuffix, 0);
  store->Save();
  for (GameObject* mode : Modes) {
    if (!mode) continue;
    const bool locked = store->GetInt(mode->Name() + kModeLockSuffix, 1) != 0;
    SetActive(mode->FindChild("Lock"), locked);
  }
}

bool MainMenu::ModeLockCheck(const std::string& ModeName) {
  const auto* store = GetWorld().Services().Get<KeyValueStore>();
  if (store && store->GetInt(ModeName + kModeLockSuffix, 1) == 0) return true;
  ShowRewarded("UnlockMode");
  return false;
}

void MainMenu::OnModeSelectionClick(int Mode) {
  PlayClick();
  GameManager* gm = Game();
  if (gm) {
    gm->IsPassengerMode = false;
    gm->IsParkingMode = false;
    gm->IsMultistoreyMode = false;
  }
  selectedMode_ = Mode;
  for (GameObject* mode : Modes) SetActive(ChildOf(mode, "Glow"), false);
  GameObject* button = At(Modes, Mode);
  if (!button || !gm) return;
  GameObject* panel = nullptr;
  switch (Mode) {
    case 0:
      gm->IsPassengerMode = true;
      CheckLevelsStatus(PassengerMode());
      panel = PassengersLevelsPanel;
      break;
    case 1:
      if (!ModeLockCheck(button->Name())) return;
      gm->IsParkingMode = true;
      CheckLevelsStatus(ParkingMode());
      panel = ParkingLevelsPanel;
      break;
    case 2:
      if (!ModeLockCheck(button->Name())) return;
      gm->IsMultistoreyMode = true;
      CheckLevelsStatus(MultistoreyMode());
      panel = MultistoreyLevelsPanel;
      break;
    default:
      return;
  }
  SetActive(ModeSelectionPanel, false);
  SetActive(panel, true);
  SetActive(ChildOf(button, "Glow"), true);
}

// The menu stays on the mode panel; a second tap enters the mode.
void MainMenu::UnlockModeAfterAd() {
  GameObject* button = At(Modes, selectedMode_);
  if (!button) return;
  if (auto* store = GetWorld().Services().Get<KeyValueStore>()) {
    store->SetInt(button->Name() + kModeLockSuffix, 0);
    store->Save();
  }
  SetActive(button->FindChild("Lock"), false);
  for (GameObject* mode : Modes) SetActive(ChildOf(mode, "Glow"), false);
  SetActive(button->FindChild("Glow"), true);
}

// --- levels --------------------------------------------------------------------------------------

void MainMenu::CheckLevelsStatus(ModeLevels levels) {
  if (!levels.List) return;
  // A button beyond the mode's levels has no entry to show; it is left alone.
  const int count =
      std::min(static_cast<int>(levels.Buttons.size()), static_cast<int>(levels.List->size()));
  for (int i = 0; i < count; ++i) {
    GameObject* button = levels.Buttons[static_cast<std::size_t>(i)];
    if (!button) continue;
    const LevelItem& level = (*levels.List)[static_cast<std::size_t>(i)];
    Button* press = button->GetComponent<Button>();
    if (level.IsLocked) {
      if (press) press->Interactable = false;
      SetActive(button->FindChild("Completed"), false);
      SetActive(button->FindChild("Locked"), true);
    } else {
      if (press) press->Interactable = true;
      if (level.IsCompleted) SetActive(button->FindChild("Completed"), true);
      SetActive(button->FindChild("Locked"), false);
    }
  }
  GetMaxLevelUnlockedIndex(levels);
}

void MainMenu::GetMaxLevelUnlockedIndex(ModeLevels levels) {
  const int count =
      std::min(static_cast<int>(levels.Buttons.size()), static_cast<int>(levels.List->size()));
  int index = 0;
  for (; index < count; ++index) {
    if ((*levels.List)[static_cast<std::size_t>(index)].IsLocked) break;
    SetActive(ChildOf(levels.Buttons[static_cast<std::size_t>(index)], "Glow"), false);
  }
  const int highest = index - 1;
  if (highest < 0) return;  // the catalogue opens every mode's first level
  levels.MaxUnlockedIndex = highest;
  GameObject* button = levels.Buttons[static_cast<std::size_t>(highest)];
  SetActive(ChildOf(button, "Glow"), true);
  if (button) {
    if (auto* effect = button->GetComponent<UIActionManager>()) effect->SetEnabled(true);
  }
  if (GameManager* gm = Game()) {
    gm->SelectedLevel = &(*levels.List)[static_cast<std::size_t>(highest)];
  }
  SetGridPosition(highest, levels.Grid);
}

void MainMenu::SetGridPosition(int MaxUnlockedIndex, GameObject* Grid) {
  GameManager* gm = Game();
  if (gm && gm->IsPassengerMode) {
    gridPosLevel1_ = GridPosValueOnLevel1;
    gridPosLevel5_ = GridPosValueOnLevel5;
    gridPosLevel9_ = GridPosValueOnLevel9;
    gridPosLevel13_ = GridPosValueOnLevel13;
  } else if (gm && (gm->IsParkingMode || gm->IsMultistoreyMode)) {
    gridPosLevel1_ = MSGridPosValueOnLevel1;
    gridPosLevel5_ = MSGridPosValueOnLevel5;
    gridPosLevel9_ = MSGridPosValueOnLevel9;
  }
  float x = 0;
  if (MaxUnlockedIndex >= 0 && MaxUnlockedIndex <= 3) {
    x = gridPosLevel1_;
  } else if (MaxUnlockedIndex >= 4 && MaxUnlockedIndex <= 7) {
    x = gridPosLevel5_;
  } else if (MaxUnlockedIndex >= 8 && MaxUnlockedIndex <= 11) {
    x = gridPosLevel9_;
  } else if (MaxUnlockedIndex >= 12 && MaxUnlockedIndex <= 14) {
    x = gridPosLevel13_;
  } else {
    return;
  }
  auto* rect = Grid ? Grid->GetComponent<RectTransform>() : nullptr;
  if (!rect) return;
  const Vector2 to{x, kGridY};
  if (auto* tweens = GetWorld().Services().Get<TweenManager>()) {
    tweens->AnchorPosTo(*rect, to, kGridTweenSeconds, true);
  } else {
    rect->AnchoredPosition = to;
  }
}

void MainMenu::OnLevelButtonClick(ModeLevels levels, int level) {
  GameManager* gm = Game();
  const int index = level - 1;
  if (gm && levels.List && index >= 0 && index < static_cast<int>(levels.List->size())) {
    gm->SelectedLevel = &(*levels.List)[static_cast<std::size_t>(index)];
  }
  for (GameObject* button : levels.Buttons) SetActive(ChildOf(button, "Glow"), false);
  SetActive(ChildOf(At(levels.Buttons, index), "Glow"), true);
  PlayClick();
  Loading();
}

void MainMenu::OnPassengerLevelButtonClick(int level) {
  OnLevelButtonClick(PassengerMode(), level);
}

void MainMenu::OnParkingLevelButtonClick(int level) {
  OnLevelButtonClick(ParkingMode(), level);
}

void MainMenu::OnMultistoreyLevelButtonClick(int level) {
  OnLevelButtonClick(MultistoreyMode(), level);
}

void MainMenu::OnLevelSelectionPlayButtonClick() {
  PlayClick();
  Loading();
}

// --- settings ------------------------------------------------------------------------------------

void MainMenu::ShowSoundChoice(int s) {
  if (s == 1) ShowOnly({SoundOnGlow, SoundOffGlow}, SoundOnGlow);
  if (s == 0) ShowOnly({SoundOnGlow, SoundOffGlow}, SoundOffGlow);
}

void MainMenu::ApplyControl(int c) {
  static constexpr VehicleControls::ControlMode kModes[] = {
      VehicleControls::ControlMode::TouchButtons, VehicleControls::ControlMode::SteeringWheel,
      VehicleControls::ControlMode::Tilt};
  GameObject* glows[] = {TouchControlGlow, SteeringControlGlow, TiltControlGlow};
  if (c < 0 || c > 2) return;
  if (auto* controls = GetWorld().Services().Get<VehicleControls>()) {
    controls->SetControlMode(GetWorld(), kModes[c]);
  }
  ShowOnly({TouchControlGlow, SteeringControlGlow, TiltControlGlow}, glows[c]);
}

void MainMenu::ShowControlSide(int s) {
  if (s == 0) ShowOnly({LeftControlGlow, RightControlGlow}, LeftControlGlow);
  if (s == 1) ShowOnly({LeftControlGlow, RightControlGlow}, RightControlGlow);
}

void MainMenu::ApplyQuality(int q) {
  GameObject* glows[] = {LowGlow, MediumGlow, HighGlow};
  if (q < 0 || q > 2) return;
  if (auto* os = GetWorld().Services().Get<OperatingSystem>()) os->SetQualityLevel(q);
  ShowOnly({LowGlow, MediumGlow, HighGlow}, glows[q]);
}

void MainMenu::ShowOnOffTicks() {
  GameManager* gm = Game();
  if (!gm) return;
  SetActive(TrafficTick, gm->GetTrafficStatus() == 1);
  SetActive(MapTick, gm->GetMiniMapStatus() == 1);
  SetActive(ArrowTick, gm->GetArrowStatus() != 0);
}

void MainMenu::SetDefaultSettings() {
  if (SoundManager* sound = Sound()) ShowSoundChoice(sound->GetSoundStatus());
  GameManager* gm = Game();
  if (!gm) return;
  ApplyControl(gm->GetControlType());
  ShowControlSide(gm->GetControlSide());
  ApplyQuality(gm->GetGraphics());
  ShowOnOffTicks();
}

void MainMenu::OnSettingsClick() {
  PlayClick();
  if (AdsManager* ads = Ads()) ads->ShowBigBanner();
  SetActive(SettingsPanel, true);
}

void MainMenu::OnSettingsTypeButtonClick(int s) {
  for (int i = 0; i < static_cast<int>(SettingTypes.size()); ++i) {
    SetActive(At(SettingTypes, i), false);
    SetActive(At(SettingsButtonGlow, i), false);
  }
  SetActive(At(SettingTypes, s), true);
  SetActive(At(SettingsButtonGlow, s), true);
  PlayClick();
}

void MainMenu::SetSound(int s) {
  if (s == 0 || s == 1) {
    ShowSoundChoice(s);
    if (SoundManager* sound = Sound()) sound->UpdateSoundStatus(s);
  }
  PlayClick();
}

void MainMenu::SetControl(int c) {
  if (c >= 0 && c <= 2) {
    ApplyControl(c);
    if (GameManager* gm = Game()) gm->UpdateControlType(c);
  }
  PlayClick();
}

void MainMenu::SetControlSide(int s) {
  if (s == 0 || s == 1) {
    ShowControlSide(s);
    if (GameManager* gm = Game()) gm->UpdateControlSide(s);
  }
  PlayClick();
}

void MainMenu::SetQuality(int q) {
  if (q >= 0 && q <= 2) {
    ApplyQuality(q);
    if (GameManager* gm = Game()) gm->UpdateGraphicsSettings(q);
  }
  PlayClick();
}

namespace {

// 0 becomes 1 and 1 becomes 0; any other stored value is left alone.
template <class Get, class Set>
void Toggle(GameManager* gm, GameObject* tick, Get get, Set set) {
  if (!gm) return;
  const int value = (gm->*get)();
  if (value != 0 && value != 1) return;
  (gm->*set)(1 - value);
  SetActive(tick, value == 0);
}

}  // namespace

void MainMenu::SetTraffic() {
  Toggle(Game(), TrafficTick, &GameManager::GetTrafficStatus, &GameManager::UpdateTrafficStatus);
  PlayClick();
}

void MainMenu::SetMiniMap() {
  Toggle(Game(), MapTick, &GameManager::GetMiniMapStatus, &GameManager::UpdateMiniMapStatus);
  PlayClick();
}

void MainMenu::SetArrow() {
  Toggle(Game(), ArrowTick, &GameManager::GetArrowStatus, &GameManager::UpdateArrowStatus);
  PlayClick();
}

// The panel stays up behind the interstitial until it has gone.
Coroutine MainMenu::ShowAdOnSettingsBack() {
  ShowInterstitial();
  co_await WaitUntil{[this] { return MoveOnAfterAd(); }};
  SetActive(SettingsPanel, false);
}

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

// --- daily reward and exit -----------------------------------------------------------------------

void MainMenu::OnDailyRewardClick() {
  SetActive(DailyRewardPanel, true);
  PlayClick();
}

void MainMenu::OnExitButtonClick() {
  SetActive(ExitPanel, true);
  // A wait left from an earlier opening would count down the same seconds twice as fast.
  StopCoroutine(exitWait_);
  exitWait_ = StartCoroutine(ExitWait());
  if (AdsManager* ads = Ads()) ads->ShowBigBanner();
  PlayClick();
}

void MainMenu::SetYesButton(bool pressable, const std::string& label) {
  if (YesButtonOnLoading) YesButtonOnLoading->Interactable = pressable;
  SetText(TimerOnYesButton, label);
}

Coroutine MainMenu::ExitWait() {
  if (YesButtonOnLoading) YesButtonOnLoading->Interactable = false;
  yesButtonInteractTime_ = kExitWaitSeconds;
  while (true) {
    if (yesButtonInteractTime_ <= 0) {
      SetYesButton(true, "YES");
      co_return;
    }
    // Closed early: "YES" stays locked until the next opening starts the wait again.
    if (!ExitPanel || !ExitPanel->ActiveInHierarchy()) co_return;
    SetText(TimerOnYesButton, Countdown("YES ", yesButtonInteractTime_));
    --yesButtonInteractTime_;
    co_await WaitSeconds{1};
  }
}

void MainMenu::OnExitYesNoButtonClick(const std::string& e) {
  if (e == "No") {
    if (AdsManager* ads = Ads()) ads->HideBigBanner();
    SetActive(ExitPanel, false);
  } else if (e == "Yes") {
    if (auto* os = GetWorld().Services().Get<OperatingSystem>()) os->Quit();
  }
  PlayClick();
}

// --- links out of the game -----------------------------------------------------------------------

void MainMenu::RateUs() {
  PlayClick();
  if (auto* links = FeedbackMoreGamesGenericShareManager::Instance(GetWorld())) {
    links->OpenFeedback();
  }
}

void MainMenu::OnShareButtonClick() {
  PlayClick();
  if (auto* links = FeedbackMoreGamesGenericShareManager::Instance(GetWorld())) {
    links->OpenShareIt();
  }
}

void MainMenu::MoreGames() {
  PlayClick();
  if (auto* links = FeedbackMoreGamesGenericShareManager::Instance(GetWorld())) {
    links->OpenMoreGames();
  }
}

void MainMenu::OnPrivacyClick() {
  PlayClick();
  if (AdsManager* ads = Ads()) ads->ShowPrivacyPolicy();
}

}  // namespace sb
