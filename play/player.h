#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"
#include "platform/math/vector3.h"

namespace sb {

class BoxCollider;
class CarController;
class Collider;
class GameObject;
class Image;
class LevelHandler;
class ParticleSystem;
class PassengerLevelData;
class PlaySceneUI;
class Rigidbody;
class TargetCamera;
class Transform;
class World;

// The bus's rules of play: holding a stop, the door sequence, boarding and alighting children,
// the school arrival, parking by the four reversing sensors, water, people, checkpoints,
// coins and gates. Reacts to the tags of the trigger volumes it meets.
class Player : public Component {
 public:
  // The active bus, while the play scene is loaded.
  static Player* Instance(World& world);

  sb::LevelHandler* LevelHandler = nullptr;
  sb::PlaySceneUI* PlaySceneUI = nullptr;
  Image* ParkingImage = nullptr;  // the stop progress bar
  GameObject* Doors = nullptr;    // animator boolean "DoorOpen"
  GameObject* PassengersObject = nullptr;
  std::vector<GameObject*> Passengers;
  std::vector<GameObject*> GroundToBusWaypoints;  // boarding paths, one per child name
  std::vector<GameObject*> BusToGroundWaypoints;  // alighting paths
  std::vector<GameObject*> DummyKidsOnBus;        // per passenger level: children seated at start
  int NumberOfKidsToPickPerStop = 0;
  int NumberOfKidsPickedPerStop = 0;
  int NumberOfKidsToDropPerStop = 0;
  int NumberOfKidsDropedPerStop = 0;
  int TotalNumberOfKidsToDrop = 0;
  int TotalNumberOfKidsDroped = 0;  // never reset within a level
  std::vector<GameObject*> PlayerCameras;
  std::vector<ParticleSystem*> CoinsParticles;
  GameObject* ParkingDetection = nullptr;  // the four reversing sensors
  Transform* ParkingPointTargetView = nullptr;
  TargetCamera* ParkingPointCamera = nullptr;  // the door camera
  float Speed = 0.2f;                          // glide into the bay
  bool IsFL = false;
  bool IsFR = false;
  bool IsBL = false;
  bool IsBR = false;
  int CurrentCameraIndex = 0;
  bool CanChangeCamera = true;

  // Cameras and cut-scene content of the opening and closing sequences.
  static constexpr float kTorqueInsideMultistorey = 5000;
  GameObject* CutSceneCameraDriver = nullptr;
  std::vector<GameObject*> DummyKidsToGoInSchool;  // per passenger level
  GameObject* VehicleCamera = nullptr;             // carries the chase camera
  GameObject* AllCamerasObject = nullptr;
  GameObject* Headlights = nullptr;
  GameObject* Lights = nullptr;  // lit while the engine runs
  bool IsEngineRunning = false;
  sb::BoxCollider* BodyBoxCollider = nullptr;
  Vector3 BCentreForCity;
  Vector3 BCSizeForCity{2.5f, 3.2f, 11.5f};
  Vector3 BCentreForMP;
  Vector3 BCSizeForMP{2.5f, 3.2f, 11.5f};
  Transform* DropPointTagetView = nullptr;
  TargetCamera* DropPointCamera = nullptr;
  Transform* LevelCompleteTargetView = nullptr;
  TargetCamera* LevelCompleteCamera = nullptr;
  float DistanceForCity = 14;
  float HeightForCity = 5;
  float DistanceForMP = 14;
  float HeightForMP = 5;
  float DistanceForMPI = 10;
  float HeightForMPI = 3.5f;

  // The camera button: the next of PlayerCameras, round to the first.
  void ChangeCamera();
  void EngineOn();
  void EngineOff();

  // The door sequence: interstitial gate, door camera, doors, then the walkers.
  Coroutine OpenDoorAfterAd();
  void OpenDoor();
  // Door camera and doors at once, always boarding, no interstitial.
  void OpenDoorInTutorial();
  // Ends a stop (the last child is done) and leads on to the next destination.
  void ActiveBusControls();
  // Parks without looking at the sensors (the auto-park reward).
  void AutoPark();
  // Hands the level to the results screen.
  void LevelComplete();
  // The results of a school level with the cut-scene: once the children are in school.
  void LevelCompleteOnceInSchool();

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  enum class StopKind { Pick, PickInTutorial, Drop };
  double schoolCutSceneSince_ = 0;

  void HoldStop(GameObject& stop, StopKind kind);
  void ArriveAtSchool(GameObject& school);
  void StayInParkingBay(GameObject& bay);
  void Park();
  void ResetStopBar();
  bool AddToStopBar();  // true when the bar was already full
  void PlaceOn(const GameObject& volume);

  void SetPassengersToGoOnBus(GameObject& stop);
  void SetPassengersToGoOffBus(GameObject& stop);
  void PickPassenger();
  void DropPassenger();
  void StartWalkers(int count);
  void SetPassengersOnSeat();
  void OpenDoorsWithCamera();
  void PointRouteAt(GameObject* destination);

  void OnPersonTouched(GameObject& person);
  void CollectCoin(GameObject& coin);
  static void SetGate(GameObject& gate, bool open);

  void ShowConfettiBlast();
  void ShowDropPointCutSceneCamera();
  void ShowDropCamera();
  void SetEngineSoundVolume();

  void ApplyBoxColliderSettings();
  void ApplyCameraSettings();
  void CheckMode();
  void ShowDriverCutSceneCamera();
  void ShowDriverCamera();
  void HideDriverCamera();
  void ShowBusCamera();
  void Fade(bool fade, float seconds);
  bool IsInsideMultistorey() const;
  CarController* Car() const;

  sb::PassengerLevelData* LevelData() const;
  bool IsDropLevel() const;
  int SelectedLevel() const;
  GameObject* CameraInUse() const;
  Rigidbody* Body() const;
  void SetKinematic(bool kinematic);
  void SetEngineSound(bool on);
  void SetDoorOpen(bool open);

  bool IsGameOver = false;
  bool IsPassengersSet = false;
  Transform* Target = nullptr;
  bool CanMove = false;
  GameObject* engineSoundAudioSource = nullptr;
  int TotalDestinationsCovered = 0;
};

}  // namespace sb
