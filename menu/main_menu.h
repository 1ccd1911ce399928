#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dailyrewards/daily_rewards.h"
#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"
#include "services/reward_recipient.h"

namespace sb {

class AdsManager;
class Button;
class CPInterstitialAd;
class DailyRewardView;
class GameManager;
class GameObject;
class Image;
class SoundManager;
class Text;
class World;
struct LevelItem;

// The main menu: every panel of the scene "MainMenu" — the coin counter, bus selection with
// buying and trying, mode and level selection, settings, free coins, the returning player's
// rewarded offer, the daily reward, exit and the links out of the game. It keeps no progress of
// its own: it shows the game manager's state and changes it only through its operations.
// Publishes itself while the menu scene is loaded, and is the reward recipient of its videos.
class MainMenu : public Component, public RewardRecipient {
 public:
  static constexpr double kSetViewContentsDelay = 0.1;
  static constexpr float kLoadingStep = 0.015f;
  static constexpr double kLoadingStepSeconds = 0.05;
  static constexpr double kLevelLoadHoldSeconds = 3;
  static constexpr double kNotificationSeconds = 3;
  static constexpr int kCoinsReward = 300;
  static constexpr int kRewardedInterSeconds = 5;
  static constexpr int kExitWaitSeconds = 5;
  static constexpr float kGridY = -70;
  static constexpr double kGridTweenSeconds = 1;
  static constexpr double kGridPageSeconds = 0.4;
  static constexpr float kMusicVolume = 0.5f;
  // Exactly this many buses stand on the stand, whatever the array holds.
  static constexpr int kStandBuses = 4;

  // The main menu while its scene is loaded, else null.
  static MainMenu* Instance(World& world);

  // --- navigation and bus selection ------------------------------------------------------
  GameObject* MainMenuPanel = nullptr;
  GameObject* BusSelectionPanel = nullptr;
  GameObject* PlayButtonOnBusSelection = nullptr;
  GameObject* BuyOptionsPopup = nullptr;
  Text* BusPriceText = nullptr;
  std::vector<GameObject*> Buses;
  Text* TotalCash = nullptr;
  Image* SpeedFillBar = nullptr;
  Image* HandlingFillBar = nullptr;
  Image* BrakesFillBar = nullptr;
  Image* GripFillBar = nullptr;
  CPInterstitialAd* CPInterAd = nullptr;  // may be absent: the cross-promotion view is skipped
  GameObject* NotificationPanel = nullptr;
  GameObject* NewBusUnlockMsg = nullptr;
  GameObject* LoadingPanel = nullptr;
  Image* LoadingFillBar = nullptr;

  // --- modes and levels -------------------------------------------------------------------
  GameObject* ModeSelectionPanel = nullptr;
  // Passenger, parking, multistorey; each with the children "Lock" and "Glow". Their names
  // make the store keys of the mode locks.
  std::vector<GameObject*> Modes;
  GameObject* PassengersLevelsPanel = nullptr;
  GameObject* ParkingLevelsPanel = nullptr;
  GameObject* MultistoreyLevelsPanel = nullptr;
  GameObject* PassengersLevelsGrid = nullptr;
  GameObject* ParkingLevelsGrid = nullptr;
  GameObject* MultistoreyLevelsGrid = nullptr;
  // In level order; each with a Button, a UIActionManager and the children "Locked",
  // "Completed" and "Glow". No more buttons than the mode has levels.
  std::vector<GameObject*> PassengersLevels;
  std::vector<GameObject*> ParkingLevels;
  std::vector<GameObject*> MultistoreyLevels;
  float GridPosValueOnLevel1 = 0;
  float GridPosValueOnLevel5 = 0;
  float GridPosValueOnLevel9 = 0;
  float GridPosValueOnLevel13 = 0;
  float MSGridPosValueOnLevel1 = 0;
  float MSGridPosValueOnLevel5 = 0;
  float MSGridPosValueOnLevel9 = 0;

  // --- settings, offers, daily reward, exit ---------------------------------------------------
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
  GameObject* FreeCoinsPanel = nullptr;
  GameObject* CoinsRewardedMsg = nullptr;
  GameObject* NoAdAvailableMsg = nullptr;
  GameObject* RewardedInterPopup = nullptr;
  Text* RewardedInterTimerText = nullptr;
  GameObject* DailyRewardPanel = nullptr;
  // Shows the calendar on the daily-reward panel; may be absent.
  DailyRewardView* DailyRewardPanelView = nullptr;
  // The calendar's clock; tests set a clock of their own before the menu wakes.
  DailyRewards::Clock DailyRewardsClock = DailyRewards::SystemNow;
  GameObject* ExitPanel = nullptr;
  Button* YesButtonOnLoading = nullptr;
  Text* TimerOnYesButton = nullptr;

  // --- buttons: navigation and bus selection ------------------------------------------------
  void OnMainMenuPlayClick();
  void OnBusSelectionLeftArrowButtonClicked();
  void OnBusSelectionRightArrowButtonClicked();
  void OnBuyBusWithCoinsButtonClicked();
  void OnTryBusWithVAButtonClicked();
  void OnBusSelectionPlayClick();
  void OnBackFromClick(const std::string& PanelName);

  // --- buttons: modes and levels ------------------------------------------------------------
  void OnModeSelectionClick(int Mode);
  void OnPassengerLevelButtonClick(int level);
  void OnParkingLevelButtonClick(int level);
  void OnMultistoreyLevelButtonClick(int level);
  void OnLevelSelectionPlayButtonClick();
  // The paging arrows of the level grid on show: a page of levels back (−1) or on (1).
  void OnLevelPageClick(int direction);

  // --- buttons: settings, offers, daily reward, exit, links ------------------------------------
  void OnSettingsClick();
  void OnSettingsTypeButtonClick(int s);
  void SetSound(int s);
  void SetControl(int c);
  void SetControlSide(int s);
  void SetQuality(int q);
  void SetTraffic();
  void SetMiniMap();
  void SetArrow();
  void OnFreeCoinsBtnClick();
  void OnFreeCoinsYesNoBtnClick(const std::string& FreeCoins);
  void OnSkipRewardedInterClick();
  void OnDailyRewardClick();
  void OnExitButtonClick();
  void OnExitYesNoButtonClick(const std::string& e);
  void RateUs();
  void OnShareButtonClick();
  void OnPrivacyClick();
  void MoreGames();
  void CoinsRewarded();

  // --- called by other components -----------------------------------------------------------
  // Pays the free coins, the try-a-bus and the unlock-mode videos through the operations below.
  void OnRewardEarned(const std::string& rewardFor) override;
  void OnRewardAdNotShown(const std::string& rewardFor) override;
  // The free-coins video paid its reward.
  virtual void GiveRewardAfterRewardedVideoAd();
  // The countdown offer's rewarded interstitial paid its reward.
  virtual void GiveRewardAfterRewardedInterAd();
  // No free-coins video could be shown.
  virtual void NoAdAvailable();
  // The try-a-bus video paid its reward: the shown bus drives until the menu is made again.
  virtual void UnlockBusAfterAd();
  // The unlock-mode video paid its reward.
  virtual void UnlockModeAfterAd();
  void ShowNotification(GameObject* Notification);
  void Loading();
  void SetData();
  void CheckModesStatus();
  void SetDefaultSettings();
  void ShowRewardedInterstitialPopup();

  // --- state, for the scene's tools and tests --------------------------------------------------
  int GetSelectedBusIndex() const { return selectedBusIndex_; }
  int GetSelectedMode() const { return selectedMode_; }
  int GetMaxPassengerLevelUnlockedIndex() const { return maxPassengerLevelUnlockedIndex_; }
  int GetMaxParkingLevelUnlockedIndex() const { return maxParkingLevelUnlockedIndex_; }
  int GetMaxMultistoreyLevelUnlockedIndex() const { return maxMultistoreyLevelUnlockedIndex_; }
  int GetRewardedInterTime() const { return rewardedInterTime_; }
  int GetYesButtonInteractTime() const { return yesButtonInteractTime_; }
  bool GetIsPopAdShown() const { return isPopAdShown_; }
  DailyRewards* GetDailyRewards() const { return dailyRewards_.get(); }

 protected:
  // Overrides must call these to keep Instance right.
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // One mode's level buttons with what goes with them.
  struct ModeLevels {
    std::vector<GameObject*>& Buttons;
    std::vector<LevelItem>* List;
    int& MaxUnlockedIndex;
    GameObject* Grid;
  };
  ModeLevels PassengerMode();
  ModeLevels ParkingMode();
  ModeLevels MultistoreyMode();

  GameManager* Game() const;
  AdsManager* Ads() const;
  SoundManager* Sound() const;
  void PlayClick();
  void ShowInterstitial();
  bool MoveOnAfterAd() const;
  void ShowRewarded(const char* rewardFor);

  void SetViewContents();
  void ShowBusOnStand();
  void HideBusOnStand();
  void UpdateBusTruckIndex(int value);
  void ShowArrowedBus(int step);
  void SelectBusAt(int index);
  void UnlockBus();
  void ShowCpInterAd();
  void RefreshTotalCash();
  Coroutine ShowAdOnPlayClick();
  Coroutine LoadingSequence();
  Coroutine FillLoadingBar();
  Coroutine NotificationSequence(GameObject* notification);

  bool ModeLockCheck(const std::string& ModeName);
  void CheckLevelsStatus(ModeLevels levels);
  void GetMaxLevelUnlockedIndex(ModeLevels levels);
  void SetGridPosition(int MaxUnlockedIndex, GameObject* Grid);
  void OnLevelButtonClick(ModeLevels levels, int level);

  void ShowSoundChoice(int s);
  void ApplyControl(int c);
  void ShowControlSide(int s);
  void ApplyQuality(int q);
  void ShowOnOffTicks();
  Coroutine ShowAdOnSettingsBack();
  Coroutine RewardedInterstitialPopup();
  Coroutine ExitWait();
  void SetYesButton(bool pressable, const std::string& label);

  void CreateDailyRewards();

  int selectedBusIndex_ = 0;
  bool isPopAdShown_ = false;
  int selectedMode_ = 0;
  int maxPassengerLevelUnlockedIndex_ = 0;
  int maxParkingLevelUnlockedIndex_ = 0;
  int maxMultistoreyLevelUnlockedIndex_ = 0;
  float gridPosLevel1_ = 0;
  float gridPosLevel5_ = 0;
  float gridPosLevel9_ = 0;
  float gridPosLevel13_ = 0;
  int rewardedInterTime_ = kRewardedInterSeconds;
  bool showRewardedInterstitialAd_ = true;
  bool rewardedInterRunning_ = false;
  // A level is on its way (its ad, then the loading bar): a second press, of it or another
  // level, would start the ad's wait again and load twice.
  bool levelLoading_ = false;
  int yesButtonInteractTime_ = kExitWaitSeconds;
  CoroutineHandle exitWait_;
  std::unique_ptr<DailyRewards> dailyRewards_;
};

}  // namespace sb
