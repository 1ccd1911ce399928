/*
 * Carries the tutorial bus through its stages and reports them to the tutorial flow. Entering a
 * checkpoint is reported at once, while staying in the pick-up volume fills a stop bar that
 * finally fixes the bus in place and gathers the children. OpenGate then sends them walking, and
 * the last child to sit calls ActiveBusControls to hand the bus back. Staying in the bay with all
 * four corner flags set parks it, and delayed calls lead on to the confetti and the completion.
 * The body is kinematic during boarding and again after parking.
 */
#include "tutorial/tutorial_player.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car_controller.h"
#include "play/bus_actions.h"
#include "play/glide.h"
#include "play/object_helpers.h"
#include "play/target_camera.h"
#include "state/game_manager.h"
#include "state/sound_manager.h"
#include "tutorial/kids_move.h"
#include "tutorial/tutorial.h"

namespace sb {

TutorialPlayer* TutorialPlayer::Instance(World& world) {
  return world.Instances().Get<TutorialPlayer>();
}

void TutorialPlayer::Awake() {
  GetWorld().Instances().Set(this);
  if (CarController* car = Car()) car->SetSemiAutomatic(true);
}

void TutorialPlayer::OnDestroy() {
  GetWorld().Instances().Clear(this);
}

void TutorialPlayer::Start() {
  Invoke("GetVehicleSounds", kVehicleSoundsDelay, [this] { GetVehicleSounds(); });
}

// The engine is silent until the tutorial starts it.
void TutorialPlayer::GetVehicleSounds() {
  VehicleSounds = Object().FindDescendant("All Audio Sources");
  SetActive(VehicleSounds, false);
}

CarController* TutorialPlayer::Car() const {
  return Object().GetComponent<CarController>();
}

// The type is written sb::Tutorial because this class has a member named Tutorial that hides it.
// Null when no tutorial is loaded.
sb::Tutorial* TutorialPlayer::Flow() const {
  return sb::Tutorial::Instance(GetWorld());
}

GameObject* TutorialPlayer::CameraInUse() const {
  return At(PlayerCameras, CurrentCameraIndex);
}

void TutorialPlayer::SetKinematic(bool kinematic) {
  if (auto* body = Object().GetComponent<Rigidbody>()) body->IsKinematic = kinematic;
}

void TutorialPlayer::SetDoorOpen(bool open) {
  SetAnimatorBool(Doors, "DoorOpen", open);
}

// --- trigger volumes ---------------------------------------------------------------------------
// Leaving a volume is not handled: the stop bar keeps what it reached when the bus drives out.

void TutorialPlayer::OnTriggerEnter(Collider& other) {
  if (!other.IsEnabled()) return;
  GameObject& volume = other.Object();
  if (volume.CompareTag("CP")) {
    if (SoundManager* sound = SoundManager::Instance(GetWorld())) sound->PlayCpSound();
    if (Tutorial) Tutorial->UpdateCheckPoints();
  } else if (volume.CompareTag("Coins")) {
    CollectCoin(volume);
  }
}

void TutorialPlayer::OnTriggerStay(Collider& other) {
  // Skips volumes that are switched off, such as the pick-up box that HoldPickPoint disables once
  // the stop has counted.
  if (!other.IsEnabled()) return;
  GameObject& volume = other.Object();
  if (volume.CompareTag("PickPoint")) {
    HoldPickPoint(volume);
  } else if (volume.CompareTag("Parking")) {
    StayInParkingBay(volume);
  }
}

void TutorialPlayer::CollectCoin(GameObject& coin) {
  PlayCoinPickup(GetWorld(), CoinsParticles, coin);
}

// --- the pick-up point --------------------------------------------------------------------------

void TutorialPlayer::HoldPickPoint(GameObject& point) {
  if (ParkingImage) ParkingImage->Object().SetActive(true);
  // The bar grows by kStopBarStep per call and is capped at exactly 1, so this comparison is met
  // despite rounding. With a step of 0.25, four calls fill an empty bar and the fifth carries out
  // the stop.
  if (ParkingImage && ParkingImage->FillAmount == 1) {
    SetActive(OpenGateButton, true);
    ParkingImage->Object().SetActive(false);
    const Transform& pose = point.GetTransform();
    GetTransform().SetPositionAndRotation(pose.Position(), pose.Rotation());
    if (auto* box = point.GetComponent<BoxCollider>()) box->SetEnabled(false);
    if (!IsPassengersSet) {
      IsPassengersSet = true;
      SetPassengersToGoOnBus(point);
    }
    ParkingImage->FillAmount = 0;
    SetKinematic(true);
  }
  if (ParkingImage)
    ParkingImage->FillAmount = std::min(1.0f, ParkingImage->FillAmount + kStopBarStep);
}

// Each group overwrites the one before, so with several groups the last one boards. The number to
// pick is provisional here; PickPassenger replaces it with the children who really walk.
void TutorialPlayer::SetPassengersToGoOnBus(GameObject& point) {
  ForEachPassengerGroup(point, [this](GameObject& group) {
    PassengersObject = &group;
    NumberOfKidsToPick = group.ChildCount();
    Passengers = ChildrenOf(group);
  });
}

// --- boarding ------------------------------------------------------------------------------------

void TutorialPlayer::OpenGate() {
  SetActive(OpenGateButton, false);
  GameObject* inUse = CameraInUse();
  ShowTargetCamera(ParkingPointCamera, inUse, ParkingPointTargetView);
  SetActive(inUse, false);
  // Blocks camera changes while the children board, so CurrentCameraIndex still names the same
  // camera when ActiveBusControls switches it back on.
  CanChangeCamera = false;
  SetDoorOpen(true);
  if (SoundManager* sound = SoundManager::Instance(GetWorld())) sound->PlayBusDoorOpenSound();
  Invoke("PickPassenger", kWalkDelay, [this] { PickPassenger(); });
}

void TutorialPlayer::PickPassenger() {
  // KidsMove compares its count with NumberOfKidsToPick for equality. If one of four children
  // cannot walk, the number has to drop to 3, or the bus would wait for ever.
  const int started = StartWalkers<KidsMove>(
      Passengers, NumberOfKidsToPick, "TutorialPlayer: a child at the pick-up point cannot walk");
  // The children who walk are the ones the bus waits for.
  NumberOfKidsToPick = started;
  // With nobody to board, the bus would stand with its door open for ever.
  if (started == 0) {
    Log::Warning("TutorialPlayer: no child boards at the pick-up point");
    ActiveBusControls();
  }
}

// Reverses the stop and OpenGate: the door closes, the body moves freely and the driving camera
// returns. Called by the last child to sit, or by PickPassenger when nobody walks.
void TutorialPlayer::ActiveBusControls() {
  SetDoorOpen(false);
  SetKinematic(false);
  SetActive(CameraInUse(), true);
  if (ParkingPointCamera) ParkingPointCamera->Object().SetActive(false);
  CanChangeCamera = true;
  Invoke("SetPassengersOnSeat", kSeatDelay, [this] { SetPassengersOnSeat(); });
  if (ParkingImage) ParkingImage->Object().SetActive(false);
  IsPassengersSet = false;
}

// The children ride on their seats from now on.
void TutorialPlayer::SetPassengersOnSeat() {
  SeatPassengers(GetWorld(), Passengers);
  if (sb::Tutorial* flow = Flow()) flow->UpdateCPAfterKidsPicked();
}

// --- parking -------------------------------------------------------------------------------------

void TutorialPlayer::StayInParkingBay(GameObject& bay) {
  // Remembered on each call, even before the corners fit, so that the bus has a pose to glide to
  // once it is parked.
  Target = &bay.GetTransform();
  // Stay calls go on after parking; IsGameOver keeps them from parking again and queuing a second
  // confetti call.
  if (IsFL && IsFR && IsBL && IsBR && !IsGameOver) Park();
}

// Parks without checking the corners. The glide still needs a Target, which is set only by being
// inside the bay's volume.
void TutorialPlayer::AutoPark() {
  Park();
}

void TutorialPlayer::Park() {
  // Physics must let go of the body first, since FixedUpdate moves the transform itself from now
  // on.
  SetKinematic(true);
  CanMove = true;
  Invoke("ShowConfettiBlast", kConfettiDelay, [this] { ShowConfettiBlast(); });
  if (sb::Tutorial* flow = Flow()) {
    flow->DisableTransBus();
    flow->ChangeMat();
  }
  IsGameOver = true;
}

// Once parked the bus settles onto the bay's pose, as the play scene's bus does.
void TutorialPlayer::FixedUpdate() {
  if (CanMove && Target) GlideStep(GetTransform(), *Target, Speed);
}

void TutorialPlayer::ShowConfettiBlast() {
  GameObject* inUse = CameraInUse();
  SetActive(AllCamerasObject, false);
  SetActive(VehicleCamera, false);
  ShowTargetCamera(LevelCompleteCamera, inUse, LevelCompleteTargetView);
  if (sb::Tutorial* flow = Flow()) SetActive(flow->PlayPanel, false);
  Invoke("TutorialComplete", kCompleteAfterConfetti, [this] { TutorialComplete(); });
  IsGameOver = true;
}

void TutorialPlayer::TutorialComplete() {
  // The order matters: the flow opens its save batch in this call, and the status set on the next
  // line then falls into the same save as the reward.
  if (sb::Tutorial* flow = Flow()) flow->TutorialComplete();
  if (GameManager* gm = GameManager::Instance(GetWorld())) gm->SetTutorialStatus();
}

// --- cameras -------------------------------------------------------------------------------------

void TutorialPlayer::ChangeCamera() {
  // Refused while boarding or when there are no cameras. The label counts from 1, so index 0 is
  // shown as 1.
  if (!CanChangeCamera || PlayerCameras.empty()) return;
  CurrentCameraIndex = ShowNextCamera(PlayerCameras, CurrentCameraIndex);
  if (CameraNumberText) CameraNumberText->SetText(std::to_string(CurrentCameraIndex + 1));
}

}  // namespace sb
