#include "play/play_scene_ui.h"

#include <cstdio>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/os/operating_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/settings.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controls.h"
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
namespace {

constexpr double kHandAndMapDelay = 2;
constexpr double kPanelAfterAd = 1;
constexpr double kStopSoundDelay = 2;
constexpr float kMusicVolume = 0.1f;

void SetText(Text* text, std::string value) {
  if (text) text->SetText(std::move(value));
}

// Minutes and seconds, each at least two digits.
std::string Clock(int minutes, int seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
  return buffer;
}

}  // namespace

PlaySceneUI* PlaySceneUI::Instance(World& world) {
  return world.Instances().Get<PlaySceneUI>();
}

// --- helpers ---------------------------------------------------------------------------------

// Only managers that already exist take part; the play scene creates none.
AdsManager* PlaySceneUI::Ads() const {
  return GetWorld().Instances().Get<AdsManager>();
}

GameManager* PlaySceneUI::Game() const {
  return GameManager::Instance(GetWorld());
}

SoundManager* PlaySceneUI::Sound() const {
  return SoundManager::Instance(GetWorld());
}

std::string PlaySceneUI::SelectedMode() const {
  return LevelHandler ? LevelHandler->SelectedMode : std::string();
}

int PlaySceneUI::SelectedLevel() const {
  return LevelHandler ? LevelHandler->SelectedLevel : 0;
}

void PlaySceneUI::PlayClick() {
  if (SoundManager* sound = Sound()) sound->PlayButtonClickSound();
}

void PlaySceneUI::SetBusAudio(bool on) {
  if (Player) SetActive(Player->Object().FindDescendant("All Audio Sources"), on);
}

// --- creation ---------------------------------------------------------------------------------

void PlaySceneUI::Awake() {
  World& world = GetWorld();
  world.GetTime().SetTimeScale(1);
  world.Instances().Set(this);
  if (AdsManager* ads = Ads()) {
    ads->HideBannerOnTopRight();
    ads->HideBigBanner();
    ads->ShowBannerOnTopLeft();
    ads->CheckInternet();
  }
  if (GameManager* gm = Game()) gm->IsGameEnded = false;
  if (SoundManager* sound = Sound()) {
    if (sound->backgroundLoop) sound->backgroundLoop->SetVolume(kMusicVolume);
    sound->ResumeSound();
    sound->StopReverseBeep();
  }
  SetControls();
  SetDefaultSettings();
}

void PlaySceneUI::Start() {
  Invoke("ShowEngineHandAnim", kHandAndMapDelay, [this] { ShowEngineHandAnim(); });
  Invoke("ShowMiniMap", kHandAndMapDelay, [this] { ShowMiniMap(); });
}

void PlaySceneUI::OnDestroy() {
  GetWorld().Instances().Clear(this);
}

// --- opening and the timer --------------------------------------------------------------------

void PlaySceneUI::ShowInstruction(std::string Title, std::string Instruction) {
  SetText(LevelTitleText, std::move(Title));
  SetText(InstructionText, std::move(Instruction));
  SetActive(InstructionPanel, true);
}

void PlaySceneUI::StartLevel() {
  SetActive(EngineStartButton, false);
  if (Gear) Gear->Object().SetActive(true);
  SetActive(PlayPanel, true);
  SetActive(MobileDragPanel, true);
  StartCoroutine(TimeLeft());
}

Coroutine PlaySceneUI::TimeLeft() {
  while (LevelTime >= 0) {
    co_await WaitSeconds{1};
    min = LevelTime / 60;
    sec = LevelTime - 60 * min;
    SetText(TimeText, Clock(min, sec));
    LevelTime = LevelTime - 1;
  }
  SetBusAudio(false);
  StartCoroutine(ShowRewardedInterstitialPopup());
  GetWorld().GetTime().SetTimeScale(0);
}

Coroutine PlaySceneUI::ShowRewardedInterstitialPopup() {
  SetActive(ExtraSecondsPopup, true);
  RewardedInterTime = kOfferSeconds;
  ShowRewardedInterstitialAd = true;
  while (RewardedInterTime > 0) {
    SetText(RewardedInterTimerText, "Video Starts in 0" + std::to_string(RewardedInterTime));
    RewardedInterTime = RewardedInterTime - 1;
    co_await WaitRealtime{1};
  }
  if (ShowRewardedInterstitialAd) {
    if (AdsManager* ads = Ads()) {
      ads->RewardedAdFor = "ExtraTimeReward";
      ads->ShowRewardedInterstitialAd();
    } else {
      // Nobody could ever answer the offer: end the level as a time-up instead of hanging.
      OnSkipRewardedInterClick();
    }
  }
  SetActive(ExtraSecondsPopup, false);
}

void PlaySceneUI::OnSkipRewardedInterClick() {
  GameManager* gm = Game();
  // A level already lost or timed out stays as it ended.
  if (gm && gm->IsGameEnded) return;
  ShowRewardedInterstitialAd = false;
  SetActive(ExtraSecondsPopup, false);
  if (gm) gm->IsGameEnded = true;
  StartCoroutine(ShowAdOnTimeUp());
}

void PlaySceneUI::GiveExtraSecondsReward() {
  LevelTime = kExtraSeconds;
  SetActive(ExtraSecondsPopup, false);
  GetWorld().GetTime().SetTimeScale(1);
  SetBusAudio(true);
  StartCoroutine(TimeLeft());
}

// --- interstitial before a panel -------------------------------------------------------------

Coroutine PlaySceneUI::ShowAdThenPanel(GameObject* panel) {
  if (AdsManager* ads = Ads()) {
    ads->ShowInterstitial();
    co_await WaitUntil{[this] {
      AdsManager* a = Ads();
      return !a || a->MoveOnAfterAd();
    }};
  }
  co_await WaitRealtime{kPanelAfterAd};
  SetActive(panel, true);
  if (AdsManager* ads = Ads()) ads->ShowBigBanner();
}

Coroutine PlaySceneUI::ShowAdOnTimeUp() {
  if (auto* analytics = GetWorld().Instances().Get<AnalyticsManager>()) {
    analytics->FailLevelOnTime(SelectedMode(), SelectedLevel());
  }
  co_await ShowAdThenPanel(TimeUpPanel);
}

Coroutine PlaySceneUI::ShowAdOnLevelFail() {
  co_await ShowAdThenPanel(LevelFailPanel);
}

Coroutine PlaySceneUI::ShowAdOnPause() {
  co_await ShowAdThenPanel(PausePanel);
}

Coroutine PlaySceneUI::StopSound() {
  co_await WaitRealtime{kStopSoundDelay};
  if (SoundManager* sound = Sound()) sound->StopSound();
}

// --- failure, pause, leaving -----------------------------------------------------------------

void PlaySceneUI::LevelFail() {
  GameManager* gm = Game();
  if (gm && gm->IsGameEnded) return;
  if (auto* analytics = GetWorld().Instances().Get<AnalyticsManager>()) {
    analytics->FailLevel(SelectedMode(), SelectedLevel());
  }
  if (gm) gm->IsGameEnded = true;
  if (SoundManager* sound = Sound()) sound->PlayFailure();
  SetActive(MobileDragPanel, false);
  SetActive(PlayPanel, false);
  StartCoroutine(StopSound());
  StartCoroutine(ShowAdOnLevelFail());
  GetWorld().GetTime().SetTimeScale(0);
}

void PlaySceneUI::OnPauseButtonClick() {
  PlayClick();
  if (SoundManager* sound = Sound()) sound->StopSound();
  SetActive(PlayPanel, false);
  SetActive(MobileDragPanel, false);
  StartCoroutine(ShowAdOnPause());
  GetWorld().GetTime().SetTimeScale(0);
}

void PlaySceneUI::OnResumeButtonClick() {
  PlayClick();
  if (SoundManager* sound = Sound()) sound->ResumeSound();
  if (AdsManager* ads = Ads()) ads->HideBigBanner();
  GetWorld().GetTime().SetTimeScale(1);
  SetActive(MobileDragPanel, true);
  SetActive(PlayPanel, true);
  SetActive(PausePanel, false);
}

void PlaySceneUI::OnReplayButtonClick() {
  PlayClick();
  GetWorld().LoadScene("GamePlay");
}

void PlaySceneUI::OnHomeButtonClick() {
  if (GameManager* gm = Game()) gm->IsHomeButtonClick = true;
  PlayClick();
  if (SoundManager* sound = Sound()) sound->ResumeSound();
  GetWorld().LoadScene("MainMenu");
}

Coroutine PlaySceneUI::FadeInOut(bool Fade, float FadeTime) {
  auto* tweens = GetWorld().Services().Get<TweenManager>();
  const float alpha = Fade ? 1.0f : 0.0f;
  if (Fade) SetActive(FadeInOutCanvas, true);
  if (FadeInOutImage) {
    // A fade still under way would fight this one.
    if (tweens) {
      tweens->Kill(*FadeInOutImage);
      tweens->FadeTo(*FadeInOutImage, alpha, FadeTime);
    } else {
      FadeInOutImage->SetAlpha(alpha);
    }
  }
  if (Fade) co_return;
  co_await WaitSeconds{FadeTime};
  SetActive(FadeInOutCanvas, false);
}

// --- control layout and settings --------------------------------------------------------------

void PlaySceneUI::ChangeControlSide(RectTransform* ObjToChange, const RectTransform* ReferenceObj) {
  if (!ObjToChange || !ReferenceObj) return;
  ObjToChange->AnchorMin = ReferenceObj->AnchorMin;
  ObjToChange->AnchorMax = ReferenceObj->AnchorMax;
  ObjToChange->Pivot = ReferenceObj->Pivot;
  // Same place on the canvas: move the widget's pivot point onto the reference's.
  auto pivotPoint = [](const RectTransform& r) {
    const Rect rect = r.CanvasRect();
    const Vector2 size = rect.Size();
    return Vector2{rect.Min.x + size.x * r.Pivot.x, rect.Min.y + size.y * r.Pivot.y};
  };
  const Vector2 to = pivotPoint(*ReferenceObj);
  const Vector2 from = pivotPoint(*ObjToChange);
  ObjToChange->AnchoredPosition = ObjToChange->AnchoredPosition + (to - from);
}

void PlaySceneUI::SetControls() {
  const KeyValueStore* store = GetWorld().Services().Get<KeyValueStore>();
  const int type = store ? store->GetInt("ControlType", 0) : 0;
  const int side = store ? store->GetInt("ControlSide", 0) : 0;
  if (type == 0 || type == 1) {
    if (side == 0) {
      ChangeControlSide(Gas, GasPositionInLeftControl);
      ChangeControlSide(Brake, BrakePositionInLeftControl);
      ChangeControlSide(Gear, GearPositionInLeftControl);
      ChangeControlSide(Steering, SteeringPositionInLeftControl);
      ChangeControlSide(RightButton, RightButtonPositionInLeftControl);
      ChangeControlSide(LeftButton, LeftButtonPositionInLeftControl);
    } else if (side == 1) {
      ChangeControlSide(Gas, GasPositionInRightControl);
      ChangeControlSide(Brake, BrakePositionInRightControl);
      ChangeControlSide(Gear, GearPositionInRightControl);
      ChangeControlSide(Steering, SteeringPositionInRightControl);
      ChangeControlSide(RightButton, RightButtonPositionInRightControl);
      ChangeControlSide(LeftButton, LeftButtonPositionInRightControl);
    }
  } else if (type == 2) {
    // Tilt steers with the phone: only the pedals move.
    if (side == 0) {
      ChangeControlSide(Gas, GasPositionInLeftControl);
      ChangeControlSide(Brake, BrakePositionInTiltLeftControl);
    } else if (side == 1) {
      ChangeControlSide(Gas, GasPositionInRightControl);
      ChangeControlSide(Brake, BrakePositionInTiltRightControl);
    }
  }
}

void PlaySceneUI::ApplyControlMode(int type) {
  auto* controls = GetWorld().Services().Get<VehicleControls>();
  if (!controls) return;
  if (type == 0) controls->SetControlMode(GetWorld(), VehicleControls::ControlMode::TouchButtons);
  if (type == 1) controls->SetControlMode(GetWorld(), VehicleControls::ControlMode::SteeringWheel);
  if (type == 2) controls->SetControlMode(GetWorld(), VehicleControls::ControlMode::Tilt);
}

void PlaySceneUI::ShowControlTypeGlows(int type) {
  SetActive(TouchControlGlow, type == 0);
  SetActive(SteeringControlGlow, type == 1);
  SetActive(TiltControlGlow, type == 2);
}

void PlaySceneUI::ApplyQuality(int quality) {
  if (auto* os = GetWorld().Services().Get<OperatingSystem>()) os->SetQualityLevel(quality);
}

void PlaySceneUI::ShowQualityGlows(int quality) {
  SetActive(LowGlow, quality == 0);
  SetActive(MediumGlow, quality == 1);
  SetActive(HighGlow, quality == 2);
}

void PlaySceneUI::SetDefaultSettings() {
  if (SoundManager* sound = Sound()) {
    const int status = sound->GetSoundStatus();
    if (status == 1 || status == 0) {
      SetActive(SoundOnGlow, status == 1);
      SetActive(SoundOffGlow, status == 0);
    }
  }
  GameManager* gm = Game();
  if (!gm) return;
  const int type = gm->GetControlType();
  if (type >= 0 && type <= 2) {
    ApplyControlMode(type);
    ShowControlTypeGlows(type);
  }
  const int side = gm->GetControlSide();
  if (side == 0 || side == 1) {
    SetActive(LeftControlGlow, side == 0);
    SetActive(RightControlGlow, side == 1);
  }
  const int quality = gm->GetGraphics();
  if (quality >= 0 && quality <= 2) {
    ApplyQuality(quality);
    ShowQualityGlows(quality);
  }
  SetActive(TrafficTick, gm->GetTrafficStatus() == 1);
  SetActive(MapTick, gm->GetMiniMapStatus() == 1);
  SetActive(ArrowTick, gm->GetArrowStatus() != 0);
}

void PlaySceneUI::OnSettingsButtonClick() {
  SetDefaultSettings();
  SetActive(SettingsPanel, true);
  if (AdsManager* ads = Ads()) ads->ShowBigBanner();
  GetWorld().GetTime().SetTimeScale(0);
  PlayClick();
}

void PlaySceneUI::OnSettingsBackButtonClick() {
  if (AdsManager* ads = Ads()) ads->HideBigBanner();
  SetControls();
  if (LevelHandler) LevelHandler->SetDefault();
  ShowMiniMap();
  SetActive(SettingsPanel, false);
  GetWorld().GetTime().SetTimeScale(1);
  PlayClick();
}

void PlaySceneUI::OnSettingsTypeButtonClick(int s) {
  for (std::size_t i = 0; i < SettingTypes.size(); ++i) {
    SetActive(SettingTypes[i], false);
    SetActive(At(SettingsButtonGlow, static_cast<int>(i)), false);
  }
  SetActive(At(SettingTypes, s), true);
  SetActive(At(SettingsButtonGlow, s), true);
  PlayClick();
}

void PlaySceneUI::OnSetSoundButtonClick(int s) {
  if (s == 1 || s == 0) {
    SetActive(SoundOffGlow, s == 0);
    SetActive(SoundOnGlow, s == 1);
    if (SoundManager* sound = Sound()) sound->UpdateSoundStatus(s);
  }
  PlayClick();
}

void PlaySceneUI::OnSetControlButtonClick(int c) {
  if (c >= 0 && c <= 2) {
    ApplyControlMode(c);
    ShowControlTypeGlows(c);
    if (GameManager* gm = Game()) gm->UpdateControlType(c);
  }
  PlayClick();
}

void PlaySceneUI::OnSetControlSideButtonClick(int s) {
  if (s == 0 || s == 1) {
    SetActive(LeftControlGlow, s == 0);
    SetActive(RightControlGlow, s == 1);
    if (GameManager* gm = Game()) gm->UpdateControlSide(s);
  }
  PlayClick();
}

void PlaySceneUI::OnSetQualityButtonClick(int q) {
  if (q >= 0 && q <= 2) {
    ApplyQuality(q);
    ShowQualityGlows(q);
    if (GameManager* gm = Game()) gm->UpdateGraphicsSettings(q);
  }
  PlayClick();
}

void PlaySceneUI::ToggleSetting(GameObject* tick, int (GameManager::*get)() const,
                                void (GameManager::*update)(int)) {
  if (GameManager* gm = Game()) {
    const int value = (gm->*get)();
    if (value == 0) {
      SetActive(tick, true);
      (gm->*update)(1);
    } else if (value == 1) {
      SetActive(tick, false);
      (gm->*update)(0);
    }
  }
  PlayClick();
}

void PlaySceneUI::OnSetTrafficButtonClick() {
  ToggleSetting(TrafficTick, &GameManager::GetTrafficStatus, &GameManager::UpdateTrafficStatus);
}

void PlaySceneUI::OnSetMiniMapButtonClick() {
  ToggleSetting(MapTick, &GameManager::GetMiniMapStatus, &GameManager::UpdateMiniMapStatus);
}

void PlaySceneUI::OnSetArrowButtonClick() {
  ToggleSetting(ArrowTick, &GameManager::GetArrowStatus, &GameManager::UpdateArrowStatus);
}

void PlaySceneUI::ShowMiniMap() {
  GameManager* gm = Game();
  if (!gm || !gm->IsPassengerMode) return;
  const bool show = gm->GetMiniMapStatus() == 1;
  SetActive(MiniMapObj, show);
  SetActive(MiniMapUI, show);
}

// --- driving buttons -----------------------------------------------------------------------------

void PlaySceneUI::OnEngineStartButtonClick() {
  if (Player) Player->EngineOn();
  StartLevel();
}

void PlaySceneUI::ShowEngineHandAnim() {
  if (SelectedLevel() != 0) {
    SetActive(AnimatedHandForEngine, false);
    return;
  }
  if (Player && Player->IsEngineRunning) return;
  SetActive(AnimatedHandForEngine, true);
}

void PlaySceneUI::ShowDoorHandAnim() {
  SetActive(AnimatedHandForDoor, true);
}

void PlaySceneUI::OnOpenBusDoorButtonClick() {
  SetActive(OpenGateButton, false);
  if (Player) Player->StartCoroutine(Player->OpenDoorAfterAd());
  SetActive(AnimatedHandForDoor, false);
  PlayClick();
}

void PlaySceneUI::OnHeadlightsButtonClick() {
  IsHeadlightsOn = !IsHeadlightsOn;
  if (Player) SetActive(Player->Headlights, IsHeadlightsOn);
  SetActive(HeadlightButtonGlow, IsHeadlightsOn);
  PlayClick();
}

void PlaySceneUI::OnChangeCameraButtonClick() {
  if (Player) Player->ChangeCamera();
  PlayClick();
}

void PlaySceneUI::OnAutoParkButtonClick() {
  SetActive(AutoParkPanel, true);
  if (Player) {
    if (auto* body = Player->Object().GetComponent<Rigidbody>()) body->IsKinematic = true;
  }
  PlayClick();
}

void PlaySceneUI::OnAutoParkYesButtonClick() {
  if (AdsManager* ads = Ads()) {
    ads->RewardedAdFor = "AutoPark";
    ads->ShowRewardedVideoAd();
  }
  PlayClick();
}

void PlaySceneUI::OnSkipAutoParkButtonClick() {
  SetActive(AutoParkPanel, false);
  if (Player) {
    if (auto* body = Player->Object().GetComponent<Rigidbody>()) body->IsKinematic = false;
  }
  PlayClick();
}

void PlaySceneUI::AutoParkAfterRewarded() {
  SetActive(AutoParkPanel, false);
  if (Player) Player->AutoPark();
}

void PlaySceneUI::OpenLink(const char* settingKey) {
  const Settings* settings = GetWorld().Services().Get<Settings>();
  const std::string address = settings ? settings->GetString(settingKey) : std::string();
  auto* os = GetWorld().Services().Get<OperatingSystem>();
  if (address.empty() || !os) {
    Log::Warning(std::string("PlaySceneUI: no address under ") + settingKey);
    return;
  }
  if (!os->OpenUrl(address)) Log::Warning("PlaySceneUI: the system refused " + address);
}

void PlaySceneUI::OnMoreGamesButtonClick() {
  OpenLink("links.more_games");
  PlayClick();
}

void PlaySceneUI::OnPrivacyButtonClick() {
  PlayClick();
  OpenLink("links.privacy");
}

// --- results -----------------------------------------------------------------------------------

void PlaySceneUI::ShowLevelComplete() {
  StartCoroutine(ShowAdOnLevelComplete());
  SetBusAudio(false);
  if (SoundManager* sound = Sound()) sound->StopReverseBeep();
  GetWorld().GetTime().SetTimeScale(0);
}

Coroutine PlaySceneUI::ShowAdOnLevelComplete() {
  if (AdsManager* ads = Ads()) {
    ads->ShowInterstitial();
    co_await WaitUntil{[this] {
      AdsManager* a = Ads();
      return !a || a->MoveOnAfterAd();
    }};
  }
  co_await WaitRealtime{kPanelAfterAd};
  if (AdsManager* ads = Ads()) ads->ShowBigBanner();
  ShowLevelCompletePanel();
}

void PlaySceneUI::ShowLevelCompletePanel() {
  if (auto* analytics = GetWorld().Instances().Get<AnalyticsManager>()) {
    analytics->CompleteLevel(SelectedMode(), SelectedLevel());
  }
  if (SoundManager* sound = Sound()) sound->PlaySuccess();
  SetText(CoinsRewardText, std::to_string(CoinsReward));
  SetText(LevelRewardText, std::to_string(LevelReward));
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
  StopCoroutine(zoomSequence_);
  zoomSequence_ = StartCoroutine(RewardMultiplierTextZoomInOut());
}

Coroutine PlaySceneUI::RewardMultiplierTextZoomInOut() {
  for (int cycle = 0; cycle < kMultiplierCycles; ++cycle) {
    if (IsRewardButtonClicked) co_return;
    co_await ZoomRewardMultiplierOnce(GetWorld(), WatchAdText, RewardMultiplier);
  }
}

void PlaySceneUI::OnGetRewardClick() {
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
  if (!IsRewardGiven) {
    IsRewardGiven = true;
    if (GameManager* gm = Game()) gm->UpdateCurrencyStatus(LevelReward);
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

void PlaySceneUI::SaveGameStatus(std::vector<LevelItem>& levels) {
  GameManager* gm = Game();
  KeyValueStore* store = GetWorld().Services().Get<KeyValueStore>();
  if (!gm || !gm->SelectedLevel || !store) return;
  const int k = gm->SelectedLevel->Id;
  const int count = static_cast<int>(levels.size());
  if (k < 1 || k > count) {
    Log::Error("PlaySceneUI: the completed level " + std::to_string(k) + " is not in its list");
    return;
  }
  NextLevelIndex = k;
  LevelItem& completed = levels[static_cast<std::size_t>(k - 1)];
  const std::string completedKey = completed.Name + "IsCompleted";
  bool wrote = false;
  if (k >= count) {
    if (store->GetInt(completedKey, 0) == 0) {
      store->SetInt(completedKey, 1);
      wrote = true;
    }
    completed.IsCompleted = true;
  } else {
    LevelItem& next = levels[static_cast<std::size_t>(k)];
    const std::string lockKey = next.Name + "IsLocked";
    if (store->GetInt(lockKey, 1) == 1) {
      store->SetInt(lockKey, 0);
      if (store->GetInt(completedKey, 0) == 0) store->SetInt(completedKey, 1);
      wrote = true;
    }
    next.IsLocked = false;
    completed.IsCompleted = true;
    const int following = LevelHandler ? LevelHandler->SelectedLevel + 1 : k;
    gm->SelectedLevel =
        following >= 0 && following < count ? &levels[static_cast<std::size_t>(following)] : &next;
  }
  // The level just finished must survive a crash before the coins are paid.
  if (wrote) store->Save();
}

void PlaySceneUI::OnNextLevelButtonClick() {
  PlayClick();
  SetActive(LoadingPanel, true);
  if (AdsManager* ads = Ads()) ads->ShowInterstitial();
  GetWorld().LoadScene("GamePlay");
}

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
