#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"
#include "platform/store/key_value_store.h"
#include "platform/vehicle/vehicle_controls.h"
#include "play/dashboard_glow_source.h"
#include "services/reward_recipient.h"

namespace sb {

class AdsManager;
class GameManager;
class GameObject;
class KeyValueStore;
class MeshRenderer;
class SoundManager;
class Text;
class TutorialPlayer;
class World;
struct Material;

// The tutorial scene's flow: the typed instruction, the engine start, the on-screen controls
// taught one at a time, the checkpoint chain to the pick-up point and on to the bay, the
// completion with its reward offer, and the way out by a watched skip video. Publishes itself
// while the tutorial is loaded (also as the dashboard's highlights) and is the reward recipient
// of its videos; the tutorial bus reports checkpoints, boarding and parking to it.
class Tutorial : public Component, public RewardRecipient, public DashboardGlowSource {
 public:
  static constexpr float kDefaultTextSpeed = 0.08f;
  static constexpr int kMultiplierCycles = 10;
  static constexpr double kGearDownHandSeconds = 5;
  static constexpr double kLetsGoDelay = 2;

  // The tutorial while its scene is loaded, else null.
  static Tutorial* Instance(World& world);

  // Pays the coins-multiplier video and the skip video (which moves on as Next does).
  void OnRewardEarned(const std::string& rewardFor) override;
  DashboardGlows CurrentDashboardGlows() const override;

  GameObject* Barriers = nullptr;
  GameObject* CutScene = nullptr;
  GameObject* InstructionPanel = nullptr;
  Text* InstructionText = nullptr;  // its object's audio source is the typing sound
  float InstructionTextSpeed = kDefaultTextSpeed;
  GameObject* LetsGoButton = nullptr;
  GameObject* VehicleCamera = nullptr;
  GameObject* EngineStartPanel = nullptr;
  GameObject* PlayPanel = nullptr;
  // Taught in order; each has a child named "Arrow". The last one is revealed, not counted.
  std::vector<GameObject*> UiObjectsToOffOnStart;
  std::vector<int> ClickToCount;
  GameObject* GearDownHand = nullptr;
  // Highlights of the dashboard's indicators and gear lever; the play scene's reactions to
  // those controls use them while the tutorial is loaded.
  GameObject* RightSignalGlow = nullptr;
  GameObject* LeftSignalGlow = nullptr;
  GameObject* HazardLightGlow = nullptr;
  GameObject* DGlow = nullptr;
  GameObject* NGlow = nullptr;
  GameObject* RGlow = nullptr;
  TutorialPlayer* Player = nullptr;
  GameObject* HeadlightsButtonGlow = nullptr;
  std::vector<GameObject*> Buses;  // by bus Id − 1
  int SelectedBus = 0;
  int TutorialReward = 0;
  std::vector<GameObject*> CheckPoints;  // in driving order
  GameObject* TransBusesMainObject = nullptr;
  std::vector<GameObject*> TranBusInParkingPoint;  // by bus, like Buses
  std::vector<MeshRenderer*> ParkingPointMesh;
  std::shared_ptr<const Material> Yellow;
  GameObject* PickPoint = nullptr;
  GameObject* ParkingPoint = nullptr;
  GameObject* Notification = nullptr;
  Text* NotificationText = nullptr;  // its object's audio source is the typing sound
  std::string LevelInstruction;
  std::string GetCP;
  std::string PickKid;
  std::string ParkBus;
  GameObject* VehicleControlsCanvas = nullptr;
  GameObject* TutorialCompleteCanvas = nullptr;
  GameObject* TutorialCompletePanel = nullptr;
  GameObject* DoubleRewardPanel = nullptr;
  GameObject* WatchAdText = nullptr;  // carries a Text
  GameObject* TutorialCompleteEffects = nullptr;
  GameObject* Coins = nullptr;
  Text* TotalRewardText = nullptr;
  GameObject* SkipPanel = nullptr;
  GameObject* SkipButton = nullptr;  // put away once the course is done

  // --- buttons ----------------------------------------------------------------------------
  void OnLetsGoButtonClick();
  void OnEngineStartButtonClick();
  void OnUIButtonClick(int ButtonNum);
  void OnHeadlightsButtonClick();
  void OnChangeCameraButtonClick();
  void OnOpenGateButtonClick();
  void OnCloseDoubleRewardPanel();
  void OnGetRewardClick();
  void OnSkipTutorialYesNoClick(const std::string& s);
  // Next on the completion panel, also the skip-tutorial reward.
  virtual void OnNextButtonClick();
  // Removes the bay outlines and paints the bay.
  void ChangeEndPointColor();

  // --- reports of the tutorial bus ----------------------------------------------------------
  void UpdateCheckPoints();
  void UpdateCPAfterKidsPicked();
  void DisableTransBus();
  void ChangeMat();
  void TutorialComplete();

  // The coins multiplier's video was watched to the end.
  virtual void GiveRewardOfCoinsMultiplier();

  // Read back by tests and the automation of the tutorial.
  int GetClickedCount() const { return ClickedCount; }
  bool GetCanShowNoti() const { return CanShowNoti; }
  int GetCurrentCheckPointCount() const { return CurrentCheckPointCount; }
  int GetRewardMultiplier() const { return RewardMultiplier; }
  bool GetIsHeadlightsOn() const { return IsHeadlightsOn; }

 protected:
  // Overrides must call these to keep Instance right.
  void Awake() override;
  void OnDestroy() override;

 private:
  Coroutine PlayTextOnInstruction();
  Coroutine PlayText(std::string Msg);
  Coroutine ShowAdOnTutorialComplete();
  Coroutine RewardMultiplierTextZoomInOut();
  void ShowTutorialCompletePanel();
  void DisableGearDownHand();
  void TypeNotification(const std::string& message);
  void OnAxisPressed(VehicleControls::Axis axis);
  static bool Teaches(const GameObject& control, VehicleControls::Axis axis);
  // Both ways of paying end here; the first one pays, a later one pays nothing.
  bool PayCoins(int coins);

  bool IsCompleted(const GameObject& control) const;
  void SetCompleted(const GameObject& control, bool completed);
  AdsManager* Ads() const;
  GameManager* Game() const;
  SoundManager* Sound() const;
  KeyValueStore* Store() const;
  void PlayClick();

  bool IsHeadlightsOn = false;
  int TotalCheckPoints = 0;
  int CurrentCheckPointCount = 0;
  bool IsCpOn = false;
  int ClickedCount = 0;
  bool CanShowNoti = false;
  bool IsRewardButtonClicked = false;
  bool IsRewardGiven = false;
  int RewardMultiplier = 2;
  bool isCoinsPaid_ = false;
  CoroutineHandle zoomSequence_;
  CoroutineHandle notificationSequence_;
  // Open from the completion until its reward is paid: the tutorial's flag and its reward
  // are one save, so a crash in between keeps neither and the tutorial is played again.
  std::optional<KeyValueStore::Batch> rewardSave_;
};

}  // namespace sb
