/*
 * Runs the bus through a level, from the opening cameras over the stops to the school or parking
 * bay and on to the result screen. Staying in a trigger volume fills a bar, and a full bar holds
 * the bus there and readies the children. The door button then starts the door sequence, and
 * ActiveBusControls later frees the bus and opens the next stop or the ending. Delayed steps are
 * chained through Invoke. IsGameOver, IsPassengersSet and the counts per stop carry the state from
 * one step to another.
 */
#include "play/player.h"

#include <algorithm>
#include <string>

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/minimap/minimap_marker.h"
#include "platform/minimap/minimap_route.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/chase_camera.h"
#include "play/arrow_follow.h"
#include "play/bus_actions.h"
#include "play/glide.h"
#include "play/level_handler.h"
#include "play/object_helpers.h"
#include "play/parents_move.h"
#include "play/parking_level_data.h"
#include "play/passenger_level_data.h"
#include "play/passenger_move.h"
#include "play/play_scene_ui.h"
#include "play/school_walk.h"
#include "play/target_camera.h"
#include "services/ads_manager.h"
#include "state/game_manager.h"
#include "state/sound_manager.h"

namespace sb {
namespace {

// Added once per physics callback in the volume, so a stop has to be held for about a hundred
// callbacks.
constexpr float kStopBarStep = 0.01f;
constexpr int kCoinValue = 50;
constexpr double kSeatDelay = 1;
constexpr double kWalkDelay = 2;
constexpr double kConfettiAfterPickUp = 0.5;
constexpr double kConfettiAfterDropOff = 2;
constexpr double kLevelCompleteAfterConfetti = 3;
constexpr double kLevelCompleteAfterSchool = 5;  // at the soonest
constexpr double kSchoolCutSceneLongest = 20;
constexpr double kSchoolCheckEvery = 0.25;
constexpr double kDropCameraDelay = 2;
// Counted from Awake, the opening runs like this: fade at 6 seconds, driver camera at 8, fade
// again at 12, bus camera at 14. A level that skips the driver camera reaches the bus camera at 8.
constexpr double kDriverCutSceneAt = 6;
constexpr double kFadeOutSeconds = 2;
constexpr double kFadeInSeconds = 1;
constexpr double kDriverCameraSeconds = 4;

void DisableComponent(Component* component) {
  if (component) component->SetEnabled(false);
}

}  // namespace

Player* Player::Instance(World& world) {
  return world.Instances().Get<Player>();
}

void Player::Awake() {
  GetWorld().Instances().Set(this);
  ApplyBoxColliderSettings();
  ApplyCameraSettings();
  const GameManager* gm = GameManager::Instance(GetWorld());
  if (gm && gm->IsPassengerMode) {
    // In passenger mode the start button waits for the end of the cut scene, where ShowBusCamera
    // brings it up. The other modes have no cut scene and offer it at once.
    Invoke("ShowDriverCutSceneCamera", kDriverCutSceneAt, [this] { ShowDriverCutSceneCamera(); });
  } else if (PlaySceneUI) {
    SetActive(PlaySceneUI->InstructionPanel, false);
    SetActive(PlaySceneUI->EngineStartButton, true);
  }
}

void Player::OnDestroy() {
  GetWorld().Instances().Clear(this);
}

void Player::Start() {
  CheckMode();
}

// The engine is silent until it is started.
void Player::SetEngineSoundVolume() {
  // Found by name, so the child object must keep this one. SetEngineSound works on the pointer
  // stored here, which is why Start has to run before the engine is switched on.
  engineSoundAudioSource = Object().FindDescendant("All Audio Sources");
  SetActive(engineSoundAudioSource, false);
}

// --- set-up for the environment, and the opening ------------------------------------------

CarController* Player::Car() const {
  return Object().GetComponent<CarController>();
}

// Any missing link in the chain reads as outside, so the bus then keeps its outdoor settings.
bool Player::IsInsideMultistorey() const {
  return LevelHandler && LevelHandler->ParkingLevelData &&
         LevelHandler->ParkingLevelData->IsInsideMultistorey;
}

void Player::ApplyBoxColliderSettings() {
  const GameManager* gm = GameManager::Instance(GetWorld());
  // Without a game manager or a chosen mode the collider keeps the values it was set up with.
  if (!gm || !(gm->IsPassengerMode || gm->IsParkingMode || gm->IsMultistoreyMode)) return;
  // Both conditions are needed: a multistorey level may also be set outside the building, and it
  // then uses the city collider.
  const bool insideCarPark = gm->IsMultistoreyMode && IsInsideMultistorey();
  if (BodyBoxCollider) {
    BodyBoxCollider->Center = insideCarPark ? BCentreForMP : BCentreForCity;
    BodyBoxCollider->Size = insideCarPark ? BCSizeForMP : BCSizeForCity;
  }
  if (insideCarPark) {
    if (CarController* car = Car()) car->EngineTorque = kTorqueInsideMultistorey;
  }
}

// Picks one of three distance and height pairs: city for passenger and parking modes, MPI inside
// the car park and MP for a multistorey level outside it.
void Player::ApplyCameraSettings() {
  const GameManager* gm = GameManager::Instance(GetWorld());
  ChaseCamera* chase = VehicleCamera ? VehicleCamera->GetComponent<ChaseCamera>() : nullptr;
  if (!gm || !chase) return;
  if (gm->IsPassengerMode || gm->IsParkingMode) {
    chase->Distance = DistanceForCity;
    chase->Height = HeightForCity;
  } else if (gm->IsMultistoreyMode) {
    const bool inside = IsInsideMultistorey();
    chase->Distance = inside ? DistanceForMPI : DistanceForMP;
    chase->Height = inside ? HeightForMPI : HeightForMP;
  }
  // Decks, ramp walls and pillars stand close behind the bus only in and round the car park.
  chase->KeepClear = gm->IsMultistoreyMode;
}

void Player::CheckMode() {
  if (CarController* car = Car()) car->SetSemiAutomatic(true);
  SetEngineSoundVolume();
  const GameManager* gm = GameManager::Instance(GetWorld());
  if (gm && gm->IsPassengerMode) {
    // The cut scene cameras have the view first; ShowBusCamera turns this one on when they are
    // done.
    SetActive(VehicleCamera, false);
    SetActive(At(DummyKidsOnBus, SelectedLevel()), true);
  } else {
    SetActive(VehicleCamera, true);
  }
}

// The camera methods call this with true and swap the view once those seconds have passed, then
// call it with false, so the cut between cameras is covered by the fade.
void Player::Fade(bool fade, float seconds) {
  if (PlaySceneUI) PlaySceneUI->StartCoroutine(PlaySceneUI->FadeInOut(fade, seconds));
}

void Player::ShowDriverCutSceneCamera() {
  Fade(true, kFadeOutSeconds);
  const sb::PassengerLevelData* level = LevelData();
  if (level && level->SkipDriverCutSceneCamera) {
    Invoke("ShowBusCamera", kFadeOutSeconds, [this] { ShowBusCamera(); });
  } else {
    Invoke("ShowDriverCamera", kFadeOutSeconds, [this] { ShowDriverCamera(); });
    // The door is opened for the driver's scene alone; ShowBusCamera closes it again on either
    // route.
    SetDoorOpen(true);
  }
}

void Player::ShowDriverCamera() {
  Fade(false, kFadeInSeconds);
  if (const sb::PassengerLevelData* level = LevelData())
    SetActive(level->CutSceneCameraKids, false);
  SetActive(CutSceneCameraDriver, true);
  Invoke("HideDriverCamera", kDriverCameraSeconds, [this] { HideDriverCamera(); });
}

void Player::HideDriverCamera() {
  Fade(true, kFadeOutSeconds);
  Invoke("ShowBusCamera", kFadeOutSeconds, [this] { ShowBusCamera(); });
}

// Both routes of the opening end here. The children's camera is put away again because the shorter
// route never passes through ShowDriverCamera.
void Player::ShowBusCamera() {
  Fade(false, kFadeInSeconds);
  if (const sb::PassengerLevelData* level = LevelData())
    SetActive(level->CutSceneCameraKids, false);
  SetActive(CutSceneCameraDriver, false);
  SetActive(VehicleCamera, true);
  SetDoorOpen(false);
  if (PlaySceneUI) {
    SetActive(PlaySceneUI->InstructionPanel, false);
    SetActive(PlaySceneUI->EngineStartButton, true);
  }
}

// --- engine and cameras ------------------------------------------------------------------------

void Player::EngineOn() {
  if (CarController* car = Car()) car->StartEngine();
  SetEngineSound(true);
  // Read by PlaySceneUI::ShowEngineHandAnim, which gives no hint once the engine runs.
  IsEngineRunning = true;
  SetActive(Lights, true);
}

void Player::EngineOff() {
  if (CarController* car = Car()) car->KillEngine();
  SetEngineSound(false);
  IsEngineRunning = false;
  SetActive(Lights, false);
}

void Player::ChangeCamera() {
  // Switching is locked from the opening of the door until ActiveBusControls, so that the camera
  // hidden for the stop is the one shown again afterwards.
  if (!CanChangeCamera || PlayerCameras.empty()) return;
  CurrentCameraIndex = ShowNextCamera(PlayerCameras, CurrentCameraIndex);
  if (PlaySceneUI && PlaySceneUI->CameraNumberText) {
    // The index starts at 0 and the label at 1: camera index 0 is shown as 1.
    PlaySceneUI->CameraNumberText->SetText(std::to_string(CurrentCameraIndex + 1));
  }
}

// --- helpers -----------------------------------------------------------------------------

PassengerLevelData* Player::LevelData() const {
  return LevelHandler ? LevelHandler->PassengerLevelData : nullptr;
}

bool Player::IsDropLevel() const {
  const sb::PassengerLevelData* level = LevelData();
  return level && level->IsDropLevel;
}

int Player::SelectedLevel() const {
  return LevelHandler ? LevelHandler->SelectedLevel : 0;
}

GameObject* Player::CameraInUse() const {
  return At(PlayerCameras, CurrentCameraIndex);
}

Rigidbody* Player::Body() const {
  return Object().GetComponent<Rigidbody>();
}

void Player::SetKinematic(bool kinematic) {
  if (Rigidbody* body = Body()) body->IsKinematic = kinematic;
}

void Player::SetEngineSound(bool on) {
  SetActive(engineSoundAudioSource, on);
}

void Player::SetDoorOpen(bool open) {
  SetAnimatorBool(Doors, "DoorOpen", open);
}

void Player::PlaceOn(const GameObject& volume) {
  const Transform& t = volume.GetTransform();
  GetTransform().SetPositionAndRotation(t.Position(), t.Rotation());
}

void Player::ResetStopBar() {
  if (ParkingImage) ParkingImage->FillAmount = 0;
}

// Returns true on a call that finds the bar already full; the call that fills it still returns
// false. At 0.995 the step is cut to exactly 1 and false comes back, and the next call returns
// true. Without an image there is nothing to fill and the stop counts as held at once.
bool Player::AddToStopBar() {
  if (!ParkingImage) return true;
  // The exact comparison works because std::min stores exactly 1 when the sum goes over.
  if (ParkingImage->FillAmount == 1) return true;
  ParkingImage->FillAmount = std::min(1.0f, ParkingImage->FillAmount + kStopBarStep);
  return false;
}

// --- trigger volumes -----------------------------------------------------------------------

void Player::OnTriggerStay(Collider& other) {
  // HoldStop disables the stop's collider while the bus is still inside it; a callback arriving
  // after that must not start the bar again.
  if (!other.IsEnabled()) return;
  GameObject& volume = other.Object();
  if (volume.CompareTag("PickPoint")) {
    HoldStop(volume, StopKind::Pick);
  } else if (volume.CompareTag("PickInTutorial")) {
    HoldStop(volume, StopKind::PickInTutorial);
  } else if (volume.CompareTag("DropPoint")) {
    HoldStop(volume, StopKind::Drop);
  } else if (volume.CompareTag("Water")) {
    // The callback repeats as long as the bus is in the water, so IsGameOver lets the failure
    // through once.
    if (!IsGameOver) {
      if (PlaySceneUI) {
        PlaySceneUI->SetFailReason("Level failed: the bus went into the water");
        PlaySceneUI->LevelFail();
      }
      IsGameOver = true;
    }
  } else if (volume.CompareTag("School")) {
    ArriveAtSchool(volume);
  } else if (volume.CompareTag("Parking")) {
    StayInParkingBay(volume);
  }
}

// Things that happen once per contact are handled on entry; those that need the bus to remain,
// such as stops and the parking bay, are in OnTriggerStay.
void Player::OnTriggerEnter(Collider& other) {
  if (!other.IsEnabled()) return;
  GameObject& volume = other.Object();
  if (volume.CompareTag("Passenger")) {
    OnPersonTouched(volume);
  } else if (volume.CompareTag("CP")) {
    if (SoundManager* sound = SoundManager::Instance(GetWorld())) sound->PlayCpSound();
    if (LevelHandler) LevelHandler->UpdateCheckPoints();
  } else if (volume.CompareTag("Coins")) {
    CollectCoin(volume);
  } else if (volume.CompareTag("Gate")) {
    SetGate(volume, true);
  }
}

void Player::OnTriggerExit(Collider& other) {
  GameObject& volume = other.Object();
  if (volume.CompareTag("PickPoint") || volume.CompareTag("DropPoint")) {
    // A stop must be held without interruption.
    ResetStopBar();
  } else if (volume.CompareTag("Gate")) {
    SetGate(volume, false);
  }
}

// --- stops -----------------------------------------------------------------------------------

void Player::HoldStop(GameObject& stop, StopKind kind) {
  if (ParkingImage) ParkingImage->Object().SetActive(true);
  // Up to here the method repeats on each callback; the lines below run once the bar is full.
  if (!AddToStopBar()) return;

  if (PlaySceneUI) SetActive(PlaySceneUI->OpenGateButton, true);
  if (ParkingImage) ParkingImage->Object().SetActive(false);
  // The bus is snapped to the position and rotation of the volume, so the doors and the walking
  // children line up however roughly it was parked.
  PlaceOn(stop);
  DisableComponent(stop.GetComponent<BoxCollider>());
  if (kind != StopKind::PickInTutorial) DisableComponent(stop.GetComponent<MinimapMarker>());
  // Picking the children twice for one stop would, at a drop, move TotalNumberOfKidsDroped on and
  // skip some of them. ActiveBusControls clears the flag for the next stop.
  if (!IsPassengersSet) {
    IsPassengersSet = true;
    if (kind == StopKind::Drop) {
      SetPassengersToGoOffBus(stop);
    } else {
      SetPassengersToGoOnBus(stop);
    }
  }
  ResetStopBar();
  // The bus stays held until ActiveBusControls, so it cannot drive off while the door is open and
  // children are walking.
  SetKinematic(true);
  SetEngineSound(false);
  if (PlaySceneUI) PlaySceneUI->ShowDoorHandAnim();
  AddToStopBar();
}

void Player::SetPassengersToGoOnBus(GameObject& stop) {
  ForEachPassengerGroup(stop, [this](GameObject& group) {
    PassengersObject = &group;
    // A first count, taken from all children of the group; StartWalkers replaces it with the
    // number that really set off.
    NumberOfKidsToPickPerStop = group.ChildCount();
    Passengers = ChildrenOf(group);
  });
}

// The seated children of the level form one row, and TotalNumberOfKidsDroped remembers how far it
// has been used. If the first stop lets off 3 and the second 2, they get children 0 to 2 and then
// 3 and 4.
void Player::SetPassengersToGoOffBus(GameObject& stop) {
  GameObject* onBus = At(DummyKidsOnBus, SelectedLevel());
  ForEachPassengerGroup(stop, [this, onBus](GameObject& group) {
    PassengersObject = &group;
    NumberOfKidsToDropPerStop = group.ChildCount();
    // The children who get off are the ones already seated, in order, across the level.
    Passengers.clear();
    for (int k = 0; k < NumberOfKidsToDropPerStop; ++k) {
      // When the row runs out, the list stays shorter than the count; StartWalkers later lowers
      // the count to match, so the stop can still end.
      if (!onBus || TotalNumberOfKidsDroped >= onBus->ChildCount()) {
        Log::Error("Player: the bus holds fewer children than the level's stops let off");
        break;
      }
      Passengers.push_back(onBus->Child(TotalNumberOfKidsDroped));
      ++TotalNumberOfKidsDroped;
    }
  });
}

// --- door sequence ---------------------------------------------------------------------------

void Player::OpenDoor() {
  StartCoroutine(OpenDoorAfterAd());
}

Coroutine Player::OpenDoorAfterAd() {
  if (AdsManager* ads = GetWorld().Instances().Get<AdsManager>()) {
    ads->ShowInterstitial();
    // Door and camera wait until the ad is over. The manager is looked up on each poll, so the
    // wait also ends should it disappear. Without one the door opens straight away.
    co_await WaitUntil{[this] {
      AdsManager* a = GetWorld().Instances().Get<AdsManager>();
      return !a || a->MoveOnAfterAd();
    }};
  }
  OpenDoorsWithCamera();
  if (IsDropLevel()) {
    // The delay gives the door time to open before the first child moves.
    Invoke("DropPassenger", kWalkDelay, [this] { DropPassenger(); });
  } else {
    Invoke("PickPassenger", kWalkDelay, [this] { PickPassenger(); });
  }
}

void Player::OpenDoorInTutorial() {
  OpenDoorsWithCamera();
  Invoke("PickPassenger", kWalkDelay, [this] { PickPassenger(); });
}

void Player::OpenDoorsWithCamera() {
  // CurrentCameraIndex is left alone, so CameraInUse gives the same camera in ActiveBusControls,
  // which turns it back on.
  GameObject* inUse = CameraInUse();
  ShowTargetCamera(ParkingPointCamera, inUse, ParkingPointTargetView);
  SetActive(inUse, false);
  CanChangeCamera = false;
  SetDoorOpen(true);
  if (SoundManager* sound = SoundManager::Instance(GetWorld())) sound->PlayBusDoorOpenSound();
}

void Player::PickPassenger() {
  StartWalkers(NumberOfKidsToPickPerStop);
}

void Player::DropPassenger() {
  StartWalkers(NumberOfKidsToDropPerStop);
}

void Player::StartWalkers(int count) {
  // The sb:: is needed: inside the class the plain name finds this member and hides the free
  // template of the same name.
  const int started =
      sb::StartWalkers<PassengerMove>(Passengers, count, "Player: a child of the stop cannot walk");
  // The children who walk are the ones the stop waits for: a group larger than the seated
  // children, or a child without a walker, must not keep the bus waiting.
  (IsDropLevel() ? NumberOfKidsToDropPerStop : NumberOfKidsToPickPerStop) = started;
  // With nobody to count the stop off, the bus would wait for ever: hand control back now.
  if (started == 0) {
    Log::Warning("Player: no child walks at this stop");
    ActiveBusControls();
  }
}

// --- end of a stop -----------------------------------------------------------------------------

void Player::ActiveBusControls() {
  SetDoorOpen(false);
  SetKinematic(false);
  SetActive(CameraInUse(), true);
  if (ParkingPointCamera) ParkingPointCamera->Object().SetActive(false);
  CanChangeCamera = true;
  // Seating applies to children who boarded. It works on Passengers, which is not cleared here, so
  // the list is still there when the delay ends.
  if (!IsDropLevel()) Invoke("SetPassengersOnSeat", kSeatDelay, [this] { SetPassengersOnSeat(); });
  if (ParkingImage) ParkingImage->Object().SetActive(false);
  IsPassengersSet = false;
  // All four counts start again at zero, because the next stop sets just the one for its own kind.
  NumberOfKidsToPickPerStop = 0;
  NumberOfKidsPickedPerStop = 0;
  NumberOfKidsToDropPerStop = 0;
  NumberOfKidsDropedPerStop = 0;
  // The number of finished stops is also the index of the next one. With three stops, the first
  // leaves 1 and opens stops[1]; the third leaves 3, which reaches the size and ends the route.
  ++TotalDestinationsCovered;

  if (sb::PassengerLevelData* level = LevelData()) {
    const std::vector<GameObject*>& stops = level->Stops();
    if (TotalDestinationsCovered >= static_cast<int>(stops.size())) {
      if (level->IsPickLevel && level->IsLevelCompleteAtSchool) {
        // Here the level is not won yet: the school becomes the last destination, and
        // ArriveAtSchool finishes the level.
        SetActive(level->DropPoint, true);
        PointRouteAt(level->DropPoint);
      } else if (!PlaySceneUI || PlaySceneUI->OnLevelWon()) {
        // Reached once the UI accepts the win, or when there is no UI. After a drop the blast
        // waits longer than after a pick-up, 2 seconds against 0.5.
        const double delay = level->IsPickLevel ? kConfettiAfterPickUp : kConfettiAfterDropOff;
        Invoke("ShowConfettiBlast", delay, [this] { ShowConfettiBlast(); });
      }
    } else {
      SetActive(At(stops, TotalDestinationsCovered), true);
      // The stops and the minimap destinations are read with the same index, so the two lists must
      // be kept in the same order.
      PointRouteAt(At(level->MinimapDestinations, TotalDestinationsCovered));
    }
  }
  SetEngineSound(true);
}

void Player::PointRouteAt(GameObject* destination) {
  if (!destination || !LevelHandler) return;
  // The minimap is given the address of the transform, so the destination has to stay alive as
  // long as the route points at it.
  if (LevelHandler->MiniMap) LevelHandler->MiniMap->Destination = &destination->GetTransform();
  if (LevelHandler->UseArrow) {
    if (ArrowFollow* arrow = ArrowFollow::Instance(GetWorld())) arrow->ArrowTarget = destination;
  }
}

// The children who just boarded ride along on their seats from now on.
void Player::SetPassengersOnSeat() {
  SeatPassengers(GetWorld(), Passengers);
}

// --- school and parking -------------------------------------------------------------------------

void Player::ArriveAtSchool(GameObject& school) {
  if (ParkingImage) ParkingImage->Object().SetActive(true);
  if (!AddToStopBar()) return;

  if (ParkingImage) ParkingImage->Object().SetActive(false);
  SetKinematic(true);
  PlaceOn(school);
  DisableComponent(school.GetComponent<MinimapMarker>());
  // Switching the volume off ends its callbacks, so the arrival is handled once.
  school.SetActive(false);
  // IsGameOver is tested first, so OnLevelWon is not asked about a level that has already ended.
  if (!IsGameOver && (!PlaySceneUI || PlaySceneUI->OnLevelWon())) {
    const sb::PassengerLevelData* level = LevelData();
    if (level && level->ShowKidsOrTeacherAtSchool) {
      ShowDropPointCutSceneCamera();
    } else {
      Invoke("ShowConfettiBlast", kConfettiAfterPickUp, [this] { ShowConfettiBlast(); });
    }
    IsGameOver = true;
  }
  AddToStopBar();
}

void Player::StayInParkingBay(GameObject& bay) {
  // Set on each callback, before the wheels are checked, so that AutoPark has a target even while
  // the bus is only partly in the bay.
  Target = &bay.GetTransform();
  // All four flags must be set for the bay to count as reached; until then the automatic parking
  // is offered.
  if (IsFL && IsFR && IsBL && IsBR) {
    if (!IsGameOver) Park();
  } else if (PlaySceneUI) {
    SetActive(PlaySceneUI->AutoParkButton, true);
  }
}

void Player::AutoPark() {
  Park();
}

void Player::Park() {
  // A refused win returns before anything changes: no glide, no confetti and IsGameOver untouched.
  if (PlaySceneUI && !PlaySceneUI->OnLevelWon()) return;
  // The body becomes kinematic so that physics does not pull against the glide, which FixedUpdate
  // carries out once CanMove is set.
  SetKinematic(true);
  CanMove = true;
  Invoke("ShowConfettiBlast", kConfettiAfterPickUp, [this] { ShowConfettiBlast(); });
  if (LevelHandler && LevelHandler->ParkingLevelData)
    LevelHandler->ParkingLevelData->ChangeEndPointColor();
  IsGameOver = true;
}

void Player::FixedUpdate() {
  // Runs on after the win, so the bus keeps settling into the bay while the confetti delay passes.
  if (CanMove && Target) GlideStep(GetTransform(), *Target, Speed);
}

// --- people, coins, gates ----------------------------------------------------------------------

void Player::OnPersonTouched(GameObject& person) {
  // A child walking to or from the bus is expected to be close; one waiting at the kerb, or
  // any parent, is hit.
  bool hit = false;
  // An enabled walker is on its way and does not count as hit, while a disabled one is waiting. A
  // person with neither component ends nothing.
  if (const PassengerMove* walker = person.GetComponent<PassengerMove>()) {
    hit = !walker->IsActiveAndEnabled();
  } else if (person.GetComponent<ParentsMove>()) {
    hit = true;
  }
  if (hit && PlaySceneUI) {
    PlaySceneUI->SetFailReason(person.GetComponent<ParentsMove>()
                                   ? "Level failed: the bus hit a parent"
                                   : "Level failed: the bus hit a child");
    PlaySceneUI->LevelFail();
  }
}

void Player::CollectCoin(GameObject& coin) {
  PlayCoinPickup(GetWorld(), CoinsParticles, coin);
  // Collected here and added to the level reward when the result panel opens: four coins make 200.
  if (PlaySceneUI) PlaySceneUI->CoinsReward += kCoinValue;
}

void Player::SetGate(GameObject& gate, bool open) {
  // The trigger may sit below the animated gate or above it, so parents are searched first and
  // then children.
  Animator* animator = gate.GetComponentInParent<Animator>();
  if (!animator) animator = gate.GetComponentInChildren<Animator>(true);
  if (animator) animator->SetBool("OpenGate", open);
}

// --- closing sequences ---------------------------------------------------------------------------

void Player::ShowConfettiBlast() {
  // Taken before the cameras go off, because the closing camera is set up from the view in use.
  GameObject* inUse = CameraInUse();
  SetActive(AllCamerasObject, false);
  SetActive(VehicleCamera, false);
  ShowTargetCamera(LevelCompleteCamera, inUse, LevelCompleteTargetView);
  if (PlaySceneUI) SetActive(PlaySceneUI->PlayPanel, false);
  Invoke("LevelComplete", kLevelCompleteAfterConfetti, [this] { LevelComplete(); });
  // Endings that come from a stop have not set this yet. It keeps water or a parking bay from
  // ending the level again during the blast.
  IsGameOver = true;
}

void Player::ShowDropPointCutSceneCamera() {
  // The fade takes the same 2 seconds as kDropCameraDelay, so the camera changes just as the fade
  // ends; the two have to be changed together.
  if (PlaySceneUI) PlaySceneUI->StartCoroutine(PlaySceneUI->FadeInOut(true, 2));
  Invoke("ShowDropCamera", kDropCameraDelay, [this] { ShowDropCamera(); });
}

void Player::ShowDropCamera() {
  if (PlaySceneUI) PlaySceneUI->StartCoroutine(PlaySceneUI->FadeInOut(false, 1));
  SetActive(At(DummyKidsToGoInSchool, SelectedLevel()), true);
  ShowTargetCamera(DropPointCamera, CameraInUse(), DropPointTagetView);
  SetActive(VehicleCamera, false);
  SetActive(AllCamerasObject, false);
  if (PlaySceneUI) SetActive(PlaySceneUI->PlayPanel, false);
  // Start of the scene, against which LevelCompleteOnceInSchool measures its upper limit.
  schoolCutSceneSince_ = GetWorld().GetTime().GameTime();
  Invoke("LevelCompleteOnceInSchool", kLevelCompleteAfterSchool,
         [this] { LevelCompleteOnceInSchool(); });
}

// The children walk in from the door; the results wait until the last is inside (or, should
// one be held up, not longer than kSchoolCutSceneLongest).
void Player::LevelCompleteOnceInSchool() {
  const GameObject* group = At(DummyKidsToGoInSchool, SelectedLevel());
  const double shown = GetWorld().GetTime().GameTime() - schoolCutSceneSince_;
  // The first check comes after 5 seconds and then one every 0.25. If the last child is inside at
  // 7.1 seconds, the results follow at about 7.25; if one never gets in, they follow at about 20.
  // A level without such a group does not wait beyond the first check.
  if (group && !SchoolWalk::AllInside(*group) && shown < kSchoolCutSceneLongest) {
    Invoke("LevelCompleteOnceInSchool", kSchoolCheckEvery, [this] { LevelCompleteOnceInSchool(); });
    return;
  }
  LevelComplete();
}

// Both closing sequences, confetti and school, meet here and hand over to the result screen.
void Player::LevelComplete() {
  if (PlaySceneUI) PlaySceneUI->ShowLevelComplete();
}

}  // namespace sb
