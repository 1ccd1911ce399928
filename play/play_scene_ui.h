#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"
#include "platform/store/key_value_store.h"
#include "services/reward_recipient.h"

namespace sb {

class AdsManager;
class GameManager;
class GameObject;
class Image;
class LevelHandler;
class Player;
class RectTransform;
class SoundManager;
class Text;
class World;
struct LevelItem;

// The play scene's interface and level flow: the opening, the timer and its extra-time offer,
// failure, time-up, pause, the fade the bus's cut-scenes use, the driving buttons and the
// in-level settings, and the result screen with its rewards and the saving of progress.
// Publishes itself while the play scene is loaded, and is the reward recipient of its videos.
class PlaySceneUI : public Component, public RewardRecipient {
 public:
  static constexpr int kExtraSeconds = 30;
  static constexpr int kOfferSeconds = 5;
  static constexpr int kMultiplierCycles = 10;
  static constexpr double kPanelAfterAd = 1;  // seconds between an interstitial and its panel

  // The play scene's interface while that scene is loaded, else null.
  static PlaySceneUI* Instance(World& world);

  // --- level flow ---------------------------------------------------------------------------
  sb::Player* Player = nullptr;
  sb::LevelHandler* LevelHandler = nullptr;
  GameObject* InstructionPanel = nullptr;
  GameObject* PlayPanel = nullptr;
  GameObject* PausePanel = nullptr;
  GameObject* LevelFailPanel = nullptr;
  Text* LevelFailTitleText = nullptr;  // says why the level was lost
  GameObject* TimeUpPanel = nullptr;
  GameObject* LoadingPanel = nullptr;
  GameObject* MobileDragPanel = nullptr;
  GameObject* EngineStartButton = nullptr;
  GameObject* FadeInOutCanvas = nullptr;
  Image* FadeInOutImage = nullptr;
  Text* LevelTitleText = nullptr;
  Text* InstructionText = nullptr;
  Text* TimeText = nullptr;
  int LevelTime = 0;
  GameObject* ExtraSecondsPopup = nullptr;
  Text* RewardedInterTimerText = nullptr;

  // --- controls and settings ----------------------------------------------------------------
  GameObject* OpenGateButton = nullptr;
  GameObject* HeadlightButtonGlow = nullptr;
  GameObject* RightSignalGlow = nullptr;
  GameObject* LeftSignalGlow = nullptr;
  GameObject* HazardLightGlow = nullptr;
  GameObject* DGlow = nullptr;
  GameObject* NGlow = nullptr;
  GameObject* RGlow = nullptr;
  GameObject* AnimatedHandForEngine = nullptr;
  GameObject* AnimatedHandForDoor = nullptr;
  Text* CameraNumberText = nullptr;
  bool IsHeadlightsOn = false;
  GameObject* MiniMapUI = nullptr;
  GameObject* MiniMapObj = nullptr;
  RectTransform* Gas = nullptr;
  RectTransform* Brake = nullptr;
  RectTransform* Gear = nullptr;
  RectTransform* RightButton = nullptr;
  RectTransform* LeftButton = nullptr;
  RectTransform* Steering = nullptr;
  RectTransform* GasPositionInRightControl = nullptr;
  RectTransform* BrakePositionInRightControl = nullptr;
  RectTransform* GearPositionInRightControl = nullptr;
  RectTransform* SteeringPositionInRightControl = nullptr;
  RectTransform* RightButtonPositionInRightControl = nullptr;
  RectTransform* LeftButtonPositionInRightControl = nullptr;
  RectTransform* GasPositionInLeftControl = nullptr;
  RectTransform* BrakePositionInLeftControl = nullptr;
  RectTransform* GearPositionInLeftControl = nullptr;
  RectTransform* SteeringPositionInLeftControl = nullptr;
  RectTransform* RightButtonPositionInLeftControl = nullptr;
  RectTransform* LeftButtonPositionInLeftControl = nullptr;
  RectTransform* BrakePositionInTiltLeftControl = nullptr;
  RectTransform* BrakePositionInTiltRightControl = nullptr;
  GameObject* SettingsPanel = nullptr;
  std::vector<GameObject*> SettingTypes;
  std::vector<GameObject*> SettingsButtonGlow;
  GameObject* SoundOnGlow = nullptr;
  GameObject* SoundOffGlow = nullptr;
  GameObject* TouchControlGlow = nullptr;
  GameObject* SteeringControlGlow = nullptr;
  GameObject* TiltControlGlow = nullptr;
  GameObject* RightControlGlow = nullptr;
  GameObject* LeftControlGlow = nullptr;
  GameObject* LowGlow = nullptr;
  GameObject* MediumGlow = nullptr;
  GameObject* HighGlow = nullptr;
  GameObject* TrafficTick = nullptr;
  GameObject* MapTick = nullptr;
  GameObject* ArrowTick = nullptr;
  GameObject* AutoParkPanel = nullptr;
  GameObject* AutoParkButton = nullptr;

  // --- results ------------------------------------------------------------------------------
  GameObject* VehicleControlsCanvas = nullptr;
  GameObject* LevelCompleteCanvas = nullptr;
  GameObject* LevelCompletePanel = nullptr;
  GameObject* DoubleRewardPanel = nullptr;
  GameObject* WatchAdText = nullptr;
  GameObject* FeedbackPanel = nullptr;
  GameObject* LevelCompleteEffects = nullptr;
  GameObject* Coins = nullptr;
  Text* CoinsRewardText = nullptr;
  Text* LevelRewardText = nullptr;
  Text* TotalRewardText = nullptr;
  int LevelReward = 0;
  int CoinsReward = 0;

  // --- level flow ---------------------------------------------------------------------------
  // Level set-up shows the level's title and instruction.
  virtual void ShowInstruction(std::string Title, std::string Instruction);
  void StartLevel();
  // The bus's cut-scenes fade the screen out (true) or back in.
  virtual Coroutine FadeInOut(bool Fade, float FadeTime);
  // The bus lost the level (water, a person hit). Repeats, and failures after a win, are
  // ignored.
  virtual void LevelFail();
  // Why the level is about to be lost, for the failure panel's title; the bus says it just
  // before LevelFail. Ignored once the outcome is decided, as LevelFail is.
  void SetFailReason(const std::string& title);
  // The bus won the level (the bay parked, the last stop closed, school reached): the timer
  // stops, and no later time-up or failure changes the outcome. False when the level was
  // already lost.
  bool OnLevelWon();
  void OnPauseButtonClick();
  void OnResumeButtonClick();
  void OnReplayButtonClick();
  void OnHomeButtonClick();
  // Pays the extra-time, coins-multiplier and auto-park videos through the operations below.
  void OnRewardEarned(const std::string& rewardFor) override;
  // An extra-time video not shown or closed early ends the level as time-up.
  void OnRewardAdNotShown(const std::string& rewardFor) override;
  void OnRewardAdClosedEarly(const std::string& rewardFor) override;
  // The extra-time offer was skipped or could not be shown: the level ends as time-up.
  virtual void OnSkipRewardedInterClick();
  // The extra-time offer paid its reward.
  virtual void GiveExtraSecondsReward();

  // --- controls and settings ----------------------------------------------------------------
  void SetControls();
  static void ChangeControlSide(RectTransform* ObjToChange, const RectTransform* ReferenceObj);
  void SetDefaultSettings();
  void ShowMiniMap();
  void OnSettingsButtonClick();
  void OnSettingsBackButtonClick();
  void OnSettingsTypeButtonClick(int s);
  void OnSetSoundButtonClick(int s);
  void OnSetControlButtonClick(int c);
  void OnSetControlSideButtonClick(int s);
  void OnSetQualityButtonClick(int q);
  void OnSetTrafficButtonClick();
  void OnSetMiniMapButtonClick();
  void OnSetArrowButtonClick();
  void OnEngineStartButtonClick();
  // The bus stopped at a stop.
  virtual void ShowDoorHandAnim();
  void OnOpenBusDoorButtonClick();
  void OnHeadlightsButtonClick();
  void OnChangeCameraButtonClick();
  void OnAutoParkButtonClick();
  void OnAutoParkYesButtonClick();
  void OnSkipAutoParkButtonClick();
  // The auto-park video paid its reward.
  virtual void AutoParkAfterRewarded();
  void OnMoreGamesButtonClick();
  void OnPrivacyButtonClick();

  // --- results ------------------------------------------------------------------------------
  // The bus's closing cut-scene ended.
  virtual void ShowLevelComplete();
  void ShowLevelCompletePanel();
  void ShowFeedbackPanel();
  void ShowRewardPanel();
  void OnRateUsButtonClick();
  void OnCloseFeedbackButtonClick();
  void OnGetRewardClick();
  void OnCloseDoubleRewardPanel();
  // The coins multiplier paid its reward.
  virtual void GiveRewardOfCoinsMultiplier();
  void OnNextLevelButtonClick();
  void OnLevelCompleteRestartButtonClick();

  // Read back by tests and the automation of the result screen.
  int GetTotalReward() const { return TotalReward; }
  int GetRewardMultiplier() const { return RewardMultiplier; }
  int GetNextLevelIndex() const { return NextLevelIndex; }

 protected:
  // Overrides must call these to keep Instance right.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Coroutine TimeLeft();
  Coroutine ShowRewardedInterstitialPopup();
  Coroutine ShowAdOnTimeUp();
  Coroutine ShowAdOnLevelFail();
  Coroutine ShowAdOnPause();
  Coroutine ShowAdThenPanel(GameObject* panel);
  Coroutine StopSound();
  Coroutine ShowAdOnLevelComplete();
  Coroutine RewardMultiplierTextZoomInOut();
  void ShowEngineHandAnim();

  void PassengerModeSaveGameStatus();
  void ParkingModeSaveGameStatus();
  void MultistoreyModeSaveGameStatus();
  void SaveGameStatus(std::vector<LevelItem>& levels);

  void ApplyControlMode(int type);
  void ApplyQuality(int quality);
  void ShowControlTypeGlows(int type);
  void ShowQualityGlows(int quality);
  void ToggleSetting(GameObject* tick, int (GameManager::*get)() const,
                     void (GameManager::*update)(int));
  void OpenLink(const char* settingKey);
  void SetBusAudio(bool on);
  void PlayClick();

  AdsManager* Ads() const;
  GameManager* Game() const;
  SoundManager* Sound() const;
  std::string SelectedMode() const;
  int SelectedLevel() const;

  int min = 0;
  int sec = 0;
  int RewardedInterTime = kOfferSeconds;
  bool ShowRewardedInterstitialAd = true;
  int TotalReward = 0;
  bool IsRewardButtonClicked = false;
  bool IsRewardGiven = false;
  int RewardMultiplier = 2;
  int NextLevelIndex = 0;
  CoroutineHandle zoomSequence_;
  // Open from the result screen until its coins are paid: the level's completion and its
  // coins are one save, so a crash in between keeps neither and the level can be won again.
  std::optional<KeyValueStore::Batch> resultSave_;
  CoroutineHandle timer_;
  bool isLevelDecided_ = false;          // won, failed or timed out for good
  bool playPanelUnderSettings_ = false;  // shown again when the settings close
};

}  // namespace sb
