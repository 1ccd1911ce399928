#pragma once

#include <vector>

#include "platform/engine/component.h"

namespace sb {

class CarController;
class Collider;
class GameObject;
class Image;
class ParticleSystem;
class TargetCamera;
class Text;
class Transform;
class Tutorial;
class World;

// The tutorial bus: checkpoints and coins, the held stop at the pick-up point, the door and the
// boarding children, parking by the four reversing sensors and the closing camera. Every
// report goes to the tutorial flow; nothing here can fail the drive.
class TutorialPlayer : public Component {
 public:
  static constexpr float kStopBarStep = 0.01f;
  static constexpr double kVehicleSoundsDelay = 2;
  static constexpr double kWalkDelay = 2;
  static constexpr double kSeatDelay = 1;
  static constexpr double kConfettiDelay = 0.5;
  static constexpr double kCompleteAfterConfetti = 3;

  // The active tutorial bus, while the tutorial is loaded.
  static TutorialPlayer* Instance(World& world);

  sb::Tutorial* Tutorial = nullptr;
  Image* ParkingImage = nullptr;  // the stop bar
  GameObject* Doors = nullptr;    // animator boolean "DoorOpen"
  GameObject* OpenGateButton = nullptr;
  GameObject* PassengersObject = nullptr;
  std::vector<GameObject*> Passengers;
  std::vector<GameObject*> GroundToBusWaypoints;  // one path per walker index
  int NumberOfKidsToPick = 0;
  int NumberOfKidsPicked = 0;
  GameObject* VehicleCamera = nullptr;
  GameObject* AllCamerasObject = nullptr;
  std::vector<GameObject*> PlayerCameras;
  Text* CameraNumberText = nullptr;
  GameObject* Headlights = nullptr;
  GameObject* Lights = nullptr;
  Transform* ParkingPointTargetView = nullptr;
  TargetCamera* ParkingPointCamera = nullptr;
  Transform* LevelCompleteTargetView = nullptr;
  TargetCamera* LevelCompleteCamera = nullptr;
  std::vector<ParticleSystem*> CoinsParticles;
  GameObject* VehicleSounds = nullptr;  // found 2 s after the first frame
  bool IsFL = false;
  bool IsFR = false;
  bool IsBL = false;
  bool IsBR = false;
  float Speed = 0.2f;  // share of the way onto the bay per second, once parked

  void OpenGate();
  void ChangeCamera();
  // The last child sat down.
  void ActiveBusControls();
  // Parks without the sensor test.
  void AutoPark();

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;

  bool GetIsGameOver() const { return IsGameOver; }
  bool GetIsPassengersSet() const { return IsPassengersSet; }
  bool GetCanChangeCamera() const { return CanChangeCamera; }
  int GetCurrentCameraIndex() const { return CurrentCameraIndex; }
  CarController* Car() const;

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void GetVehicleSounds();
  void HoldPickPoint(GameObject& point);
  void StayInParkingBay(GameObject& bay);
  void Park();
  void SetPassengersToGoOnBus(GameObject& point);
  void PickPassenger();
  void SetPassengersOnSeat();
  void ShowConfettiBlast();
  void TutorialComplete();
  void CollectCoin(GameObject& coin);
  // Boarding, parking and completion are reported to the loaded tutorial; checkpoints to the
  // Tutorial field.
  sb::Tutorial* Flow() const;
  GameObject* CameraInUse() const;
  void SetKinematic(bool kinematic);
  void SetDoorOpen(bool open);

  int CurrentCameraIndex = 0;
  bool CanChangeCamera = true;
  bool IsGameOver = false;
  bool IsPassengersSet = false;
  // The bay the bus settles onto once parked.
  Transform* Target = nullptr;
  bool CanMove = false;
};

}  // namespace sb
