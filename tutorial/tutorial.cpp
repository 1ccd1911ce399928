/*
 * Runs the tutorial scene from the typed instruction to the return to the main menu. Awake
 * publishes the object, selects the bus and starts the typing; after that, button handlers, axis
 * presses and reports from the bus move it on. Progress through the taught controls is held in
 * ClickedCount, CanShowNoti and one stored flag per control, while CurrentCheckPointCount tracks
 * the course. TutorialComplete opens a save batch and stops game time, and the first payment
 * through PayCoins closes that batch. Services are looked up at each use and may be missing.
 */
#include "tutorial/tutorial.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/pedal.h"
#include "platform/vehicle/steer_button.h"
#include "platform/vehicle/steering_wheel.h"
#include "play/object_helpers.h"
#include "play/reward_multiplier_zoom.h"
#include "play/target_camera.h"
#include "services/ads_manager.h"
#include "services/reward_recipients.h"
#include "state/game_manager.h"
#include "state/sound_manager.h"
#include "tutorial/tutorial_player.h"
#include "tutorial/typing_units.h"

namespace sb {
namespace {

// These names are registered in Awake, put into RewardedAdFor before a video and compared in
// OnRewardEarned, so each must be the same in all three places.
constexpr const char* kCoinsMultiplierReward = "CoinsMultiplierRewardTutorial";
constexpr const char* kSkipTutorialReward = "SkipTutorial";

constexpr float kBackgroundVolume = 0.1f;
// A number of checkpoints passed, not an index: the pick-up point appears after the second
// checkpoint, in place of CheckPoints[2].
constexpr int kPickUpCheckPoint = 2;
// Appended to the control's object name to form its store key, so a control named "Gas" uses
// "GasIsClicked". Two taught controls with the same name would share one flag.
constexpr const char* kClickedSuffix = "IsClicked";

// Null when there is no text or its object has no audio source; the typing then runs without
// sound.
AudioSource* TypingSound(const Text* text) {
  return text ? text->Object().GetComponent<AudioSource>() : nullptr;
}

void SetTypingSound(const Text* text, bool playing) {
  if (AudioSource* sound = TypingSound(text)) {
    if (playing) {
      sound->Play();
    } else {
      sound->Stop();
    }
  }
}

}  // namespace

Tutorial* Tutorial::Instance(World& world) {
  return world.Instances().Get<Tutorial>();
}

// --- creation ----------------------------------------------------------------------------------

void Tutorial::Awake() {
  // What is registered here, under both types and as a reward recipient, is taken back in
  // OnDestroy. A registration added here needs its counterpart there.
  GetWorld().Instances().Set(this);
  GetWorld().Instances().Set<DashboardGlowSource>(this);
  RewardRecipients& recipients = RewardRecipients::Of(GetWorld());
  recipients.Register(kCoinsMultiplierReward, *this);
  recipients.Register(kSkipTutorialReward, *this);
  if (AdsManager* ads = Ads()) {
    ads->CheckInternet();
    ads->HideBannerOnTopRight();
    ads->HideBigBanner();
    ads->ShowBannerOnTopLeft();
  }
  if (SoundManager* sound = Sound(); sound && sound->backgroundLoop) {
    sound->backgroundLoop->SetVolume(kBackgroundVolume);
  }
  const GameManager* gm = Game();
  // Bus Ids count from 1 and the lists from 0, so Id 3 selects index 2. Without a game manager or
  // a selected bus the first bus is used.
  SelectedBus = gm && gm->SelectedBus ? gm->SelectedBus->Id - 1 : 0;

  SetActive(Barriers, false);
  SetActive(CutScene, true);
  SetActive(InstructionPanel, true);
  TotalCheckPoints = static_cast<int>(CheckPoints.size());
  SetActive(PlayPanel, false);
  SetActive(EngineStartPanel, false);

  if (GameObject* bus = At(Buses, SelectedBus)) {
    bus->SetActive(true);
    Player = bus->GetComponent<TutorialPlayer>();
  } else if (!Buses.empty()) {
    // Logged only when there are buses but none for this index; an empty list is passed over
    // silently.
    Log::Error("Tutorial: no tutorial bus for the selected bus " + std::to_string(SelectedBus));
  }
  if (auto* controls = GetWorld().Services().Get<VehicleControls>()) {
    controls->AddAxisPressHandler(*this,
                                  [this](VehicleControls::Axis axis) { OnAxisPressed(axis); });
  }
  StartCoroutine(PlayTextOnInstruction());
}

void Tutorial::OnDestroy() {
  GetWorld().Instances().Clear(this);
  GetWorld().Instances().Clear<DashboardGlowSource>(this);
  if (RewardRecipients* recipients = RewardRecipients::Find(GetWorld())) recipients->Remove(*this);
}

// The braces fill DashboardGlows by position, with the left signal before the right, so this order
// has to follow the struct's declaration.
DashboardGlows Tutorial::CurrentDashboardGlows() const {
  return {LeftSignalGlow, RightSignalGlow, HazardLightGlow, DGlow, NGlow, RGlow};
}

// A name that matches neither reward is ignored. The skip reward takes the same virtual call as
// the Next button, so an override applies to both.
void Tutorial::OnRewardEarned(const std::string& rewardFor) {
  if (rewardFor == kCoinsMultiplierReward) {
    GiveRewardOfCoinsMultiplier();
  } else if (rewardFor == kSkipTutorialReward) {
    OnNextButtonClick();
  }
}

Coroutine Tutorial::PlayTextOnInstruction() {
  SetTypingSound(InstructionText, true);
  for (const std::string& unit : TypingUnits::Split(LevelInstruction)) {
    if (InstructionText) InstructionText->Value += unit;
    co_await WaitSeconds{InstructionTextSpeed};
  }
  SetTypingSound(InstructionText, false);
  co_await WaitSeconds{kLetsGoDelay};
  SetActive(LetsGoButton, true);
}

// The let's-go button is a child of the instruction panel, which is hidden by the time a
// notification ends, so the notification typing stops after its last character.
Coroutine Tutorial::PlayText(std::string Msg) {
  // Msg is taken by value so that the coroutine keeps its own copy across the waits; a reference
  // could outlive the caller's string.
  if (NotificationText) NotificationText->Value.clear();
  SetTypingSound(NotificationText, true);
  for (const std::string& unit : TypingUnits::Split(Msg)) {
    if (NotificationText) NotificationText->Value += unit;
    co_await WaitSeconds{InstructionTextSpeed};
  }
  SetTypingSound(NotificationText, false);
}

// A new notification replaces one still being typed instead of typing into it.
void Tutorial::TypeNotification(const std::string& message) {
  // A stopped sequence does not reach its last line, so its sound is not stopped there. The new
  // sequence clears the half-typed text, plays the sound again and stops it at its own end.
  StopCoroutine(notificationSequence_);
  notificationSequence_ = StartCoroutine(PlayText(message));
}

// --- instruction, engine and controls ---------------------------------------------------------

void Tutorial::OnLetsGoButtonClick() {
  SetActive(InstructionPanel, false);
  SetActive(VehicleCamera, true);
  if (VehicleCamera) {
    if (auto* chase = VehicleCamera->GetComponent<ChaseCamera>())
      chase->Target = At(Buses, SelectedBus);
  }
  SetActive(EngineStartPanel, true);
  SetActive(CutScene, false);
  SetActive(Barriers, true);
}

// Hides every taught control and clears its stored completion, so flags left by an earlier run do
// not skip lessons, then reveals the first control. The others appear one by one through
// OnUIButtonClick.
void Tutorial::OnEngineStartButtonClick() {
  for (GameObject* control : UiObjectsToOffOnStart) {
    if (!control) continue;
    control->SetActive(false);
    SetCompleted(*control, false);
  }
  SetActive(At(UiObjectsToOffOnStart, 0), true);
  if (Player) {
    SetActive(Player->Lights, true);
    if (CarController* car = Player->Car()) car->StartEngine();
  }
  SetActive(EngineStartPanel, false);
  if (Player) SetActive(Player->VehicleSounds, true);
  SetActive(PlayPanel, true);
}

// Reads as not completed when there is no store or the control has no entry yet.
bool Tutorial::IsCompleted(const GameObject& control) const {
  const KeyValueStore* store = Store();
  return store && store->GetInt(control.Name() + kClickedSuffix, 0) != 0;
}

void Tutorial::SetCompleted(const GameObject& control, bool completed) {
  if (KeyValueStore* store = Store()) store->SetInt(control.Name() + kClickedSuffix, completed);
}

// Counts presses on one taught control and, at the required number, completes it and reveals the
// next. If ClickToCount is 2, the first press leaves ClickedCount at 1 and returns; the second
// makes it 2, resets it to 0, stores the flag and hides the arrow. The count goes up before the
// comparison, so an entry must be at least 1 to be met.
void Tutorial::OnUIButtonClick(int ButtonNum) {
  GameObject* control = At(UiObjectsToOffOnStart, ButtonNum);
  // ClickToCount may be shorter than the list of controls; a control without an entry cannot be
  // counted and is only warned about.
  if (!control || ButtonNum >= static_cast<int>(ClickToCount.size())) {
    Log::Warning("Tutorial: no taught control " + std::to_string(ButtonNum));
    return;
  }
  if (IsCompleted(*control)) return;
  ++ClickedCount;
  // Lowered while a control is partly done, which keeps OnChangeCameraButtonClick from opening the
  // checkpoints in the middle of a lesson.
  CanShowNoti = false;
  if (ClickedCount != ClickToCount[static_cast<std::size_t>(ButtonNum)]) return;

  ClickedCount = 0;
  SetCompleted(*control, true);
  SetActive(control->FindChild("Arrow"), false);
  // The last control has nothing after it to reveal; completing it still opens the way to the
  // checkpoints.
  SetActive(At(UiObjectsToOffOnStart, ButtonNum + 1), true);
  CanShowNoti = true;
}

// Keys, the gamepad, the steering wheel and tilt do what the taught control does, so they count
// as presses on it: the control being taught is the one shown and not yet completed.
void Tutorial::OnAxisPressed(VehicleControls::Axis axis) {
  // The shorter list sets the limit: with five controls and four counts, only the first four are
  // looked at.
  const int counted = static_cast<int>(std::min(UiObjectsToOffOnStart.size(), ClickToCount.size()));
  for (int k = 0; k < counted; ++k) {
    const GameObject* control = UiObjectsToOffOnStart[static_cast<std::size_t>(k)];
    if (!control || !control->ActiveInHierarchy() || IsCompleted(*control)) continue;
    // The first control that is shown and not completed decides alone. A press on an axis it does
    // not teach is dropped, because the return ends the search either way.
    if (Teaches(*control, axis)) OnUIButtonClick(k);
    return;
  }
}

bool Tutorial::Teaches(const GameObject& control, VehicleControls::Axis axis) {
  using Axis = VehicleControls::Axis;
  if (axis == Axis::Steer) {
    return control.GetComponentInChildren<SteerButton>(true) ||
           control.GetComponentInChildren<SteeringWheel>(true);
  }
  const Pedal* pedal = control.GetComponentInChildren<Pedal>(true);
  // Compares two yes-or-no answers: an accelerator matches only the throttle, and any other pedal
  // matches only an axis that is not the throttle. A control without a pedal teaches neither.
  return pedal && (pedal->PedalKind == Pedal::Kind::Accelerator) == (axis == Axis::Throttle);
}

void Tutorial::OnHeadlightsButtonClick() {
  IsHeadlightsOn = !IsHeadlightsOn;
  if (Player) SetActive(Player->Headlights, IsHeadlightsOn);
  SetActive(HeadlightsButtonGlow, IsHeadlightsOn);
  PlayClick();
}

void Tutorial::OnChangeCameraButtonClick() {
  if (Player) Player->ChangeCamera();
  // The camera is the last control taught: once changed, its hint goes.
  if (!UiObjectsToOffOnStart.empty() && UiObjectsToOffOnStart.back())
    SetActive(UiObjectsToOffOnStart.back()->FindChild("Arrow"), false);
  // IsCpOn lets the checkpoints be opened only once. Until CanShowNoti is set, and after that
  // first opening, the button just changes the view and hides the hint.
  if (IsCpOn || !CanShowNoti) return;
  IsCpOn = true;
  SetActive(At(CheckPoints, 0), true);
  SetActive(Notification, true);
  TypeNotification(GetCP);
}

void Tutorial::OnOpenGateButtonClick() {
  if (Player) Player->OpenGate();
}

// --- the course ----------------------------------------------------------------------------------

void Tutorial::UpdateCheckPoints() {
  // Ignores reports that come after the last checkpoint, so the parking stage is not started
  // twice.
  if (CurrentCheckPointCount >= TotalCheckPoints) return;
  SetActive(At(CheckPoints, CurrentCheckPointCount), false);
  ++CurrentCheckPointCount;
  // With four checkpoints, the first report shows CheckPoints[1], the second shows the pick-up
  // point instead of CheckPoints[2], the third shows CheckPoints[3] and the fourth opens the bay.
  // The end is tested first, so on a course of only two checkpoints parking takes precedence over
  // the pick-up.
  if (CurrentCheckPointCount == TotalCheckPoints) {
    SetActive(ParkingPoint, true);
    SetActive(At(TranBusInParkingPoint, SelectedBus), true);
    SetActive(Barriers, false);
    SetActive(GearDownHand, true);
    Invoke("DisableGearDownHand", kGearDownHandSeconds, [this] { DisableGearDownHand(); });
    TypeNotification(ParkBus);
  } else if (CurrentCheckPointCount == kPickUpCheckPoint) {
    SetActive(PickPoint, true);
    TypeNotification(PickKid);
  } else {
    SetActive(At(CheckPoints, CurrentCheckPointCount), true);
  }
}

void Tutorial::DisableGearDownHand() {
  SetActive(GearDownHand, false);
}

// Shows the checkpoint that UpdateCheckPoints held back at the pick-up. The count has not moved
// since, so after two passed checkpoints this is CheckPoints[2].
void Tutorial::UpdateCPAfterKidsPicked() {
  SetActive(At(CheckPoints, CurrentCheckPointCount), true);
  TypeNotification(GetCP);
}

void Tutorial::DisableTransBus() {
  SetActive(TransBusesMainObject, false);
}

void Tutorial::ChangeMat() {
  for (MeshRenderer* mesh : ParkingPointMesh) {
    if (mesh) mesh->Material = Yellow;
  }
}

void Tutorial::ChangeEndPointColor() {
  DisableTransBus();
  ChangeMat();
}

// --- completion ----------------------------------------------------------------------------------

void Tutorial::TutorialComplete() {
  // Opened before anything else, since the bus marks the tutorial as done right after this call
  // returns and that write belongs in the batch.
  rewardSave_.emplace(Store());
  StartCoroutine(ShowAdOnTutorialComplete());
  if (Player) SetActive(Player->VehicleSounds, false);
  if (SoundManager* sound = Sound(); sound && sound->BeepSound) sound->BeepSound->Stop();
  GetWorld().GetTime().SetTimeScale(0);
}

Coroutine Tutorial::ShowAdOnTutorialComplete() {
  if (AdsManager* ads = Ads()) {
    ads->ShowInterstitial();
    // Waits on a condition instead of WaitSeconds, as game time is stopped by now. The manager is
    // fetched anew at each check, and its disappearance ends the wait so that the panel still
    // appears.
    co_await WaitUntil{[this] {
      const AdsManager* a = Ads();
      return !a || a->MoveOnAfterAd();
    }};
  }
  ShowTutorialCompletePanel();
}

void Tutorial::ShowTutorialCompletePanel() {
  if (Player) {
    if (Player->LevelCompleteCamera) Player->LevelCompleteCamera->Object().SetActive(false);
    SetActive(Player->VehicleCamera, false);
    SetActive(Player->AllCamerasObject, false);
  }
  SetActive(VehicleControlsCanvas, false);
  SetActive(SkipButton, false);
  if (Player) Player->Object().SetActive(false);
  SetActive(TutorialCompleteCanvas, true);
  SetActive(TutorialCompleteEffects, true);
  if (AdsManager* ads = Ads()) ads->ShowBigBanner();
  // Started after the completion canvas is shown, because the sequence ends for good as soon as it
  // finds DoubleRewardPanel inactive.
  zoomSequence_ = StartCoroutine(RewardMultiplierTextZoomInOut());
  GetWorld().GetTime().SetTimeScale(0);
}

Coroutine Tutorial::RewardMultiplierTextZoomInOut() {
  // The conditions are checked only between zooms; a click during one is handled by the button
  // handlers, which stop the whole sequence.
  for (int cycle = 0; cycle < kMultiplierCycles; ++cycle) {
    if (IsRewardButtonClicked || !DoubleRewardPanel || !DoubleRewardPanel->ActiveInHierarchy()) {
      co_return;
    }
    co_await ZoomRewardMultiplierOnce(GetWorld(), WatchAdText, RewardMultiplier);
  }
}

// The guard is raised before the coins are credited, and the batch is closed only afterwards, so
// the credit is part of that save. Returns false, changing nothing, if a payment was already made.
bool Tutorial::PayCoins(int coins) {
  if (isCoinsPaid_) return false;
  isCoinsPaid_ = true;
  if (GameManager* gm = Game()) gm->UpdateCurrencyStatus(coins);
  rewardSave_.reset();
  return true;
}

// Declining the video pays the plain reward. The result of PayCoins is not needed, as the panels
// change even if the coins were paid before.
void Tutorial::OnCloseDoubleRewardPanel() {
  StopCoroutine(zoomSequence_);
  SetActive(TutorialCompletePanel, true);
  SetActive(DoubleRewardPanel, false);
  PayCoins(TutorialReward);
  PlayClick();
}

void Tutorial::OnGetRewardClick() {
  if (!IsRewardGiven) {
    if (AdsManager* ads = Ads()) {
      // Set before the video is requested, so that the reward comes back under the right name.
      // Nothing is paid here; that waits for OnRewardEarned.
      ads->RewardedAdFor = kCoinsMultiplierReward;
      ads->ShowRewardedVideoAd();
    }
  }
  IsRewardButtonClicked = true;
  StopCoroutine(zoomSequence_);
  PlayClick();
}

void Tutorial::GiveRewardOfCoinsMultiplier() {
  const int reward = RewardMultiplier * TutorialReward;
  // Leaving here keeps the panel from showing a multiplied amount that was not paid. With a
  // multiplier of 2, a TutorialReward of 500 pays and shows 1000.
  if (!PayCoins(reward)) return;
  if (TotalRewardText) TotalRewardText->SetText(std::to_string(reward));
  IsRewardGiven = true;
  SetActive(TutorialCompletePanel, true);
  SetActive(Coins, true);
  SetActive(DoubleRewardPanel, false);
}

// --- leaving -------------------------------------------------------------------------------------

void Tutorial::OnSkipTutorialYesNoClick(const std::string& s) {
  // Yes only requests the video, and the scene is left once its reward arrives in OnRewardEarned.
  // Any other answer than Yes or No just plays the click.
  if (s == "Yes") {
    if (AdsManager* ads = Ads()) {
      ads->RewardedAdFor = kSkipTutorialReward;
      ads->ShowRewardedVideoAd();
    }
  } else if (s == "No") {
    SetActive(SkipPanel, false);
  }
  PlayClick();
}

void Tutorial::OnNextButtonClick() {
  PlayClick();
  if (GameManager* gm = Game()) {
    // Set here as well as by the bus at the end of the course, because a skipped tutorial does not
    // reach that end.
    gm->SetTutorialStatus();
    gm->IsNextButtonClick = true;
  }
  GetWorld().LoadScene("MainMenu");
}

// --- services ------------------------------------------------------------------------------------

AdsManager* Tutorial::Ads() const {
  return GetWorld().Instances().Get<AdsManager>();
}

GameManager* Tutorial::Game() const {
  return GameManager::Instance(GetWorld());
}

SoundManager* Tutorial::Sound() const {
  return SoundManager::Instance(GetWorld());
}

KeyValueStore* Tutorial::Store() const {
  return GetWorld().Services().Get<KeyValueStore>();
}

void Tutorial::PlayClick() {
  if (SoundManager* sound = Sound()) sound->PlayButtonClickSound();
}

}  // namespace sb
