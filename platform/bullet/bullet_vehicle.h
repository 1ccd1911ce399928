#pragma once

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/vehicle_body.h"

namespace sb {

class Rigidbody;

// What the physics service keeps of one vehicle. The Bullet vehicle exists while its chassis
// body does; the inputs are kept across.
struct BulletVehicleState {
  Rigidbody* Chassis = nullptr;
  VehicleSetup Setup;
  std::vector<float> Steering, Drive, Brake;
  btRigidBody* Body = nullptr;
  std::unique_ptr<btVehicleRaycaster> Raycaster;
  std::unique_ptr<btRaycastVehicle> Vehicle;
  bool Released = false;  // the handle is gone; the service removes the vehicle
};

// The handle given to the vehicle package.
class BulletVehicle : public VehicleBody {
 public:
  explicit BulletVehicle(std::shared_ptr<BulletVehicleState> state) : state_(std::move(state)) {}
  ~BulletVehicle() override { state_->Released = true; }

  int WheelCount() const override { return static_cast<int>(state_->Setup.Wheels.size()); }
  void SetSteering(int wheel, float radians) override { Set(state_->Steering, wheel, radians); }
  void SetDriveForce(int wheel, float newtons) override { Set(state_->Drive, wheel, newtons); }
  void SetBrakeForce(int wheel, float newtons) override { Set(state_->Brake, wheel, newtons); }
  float ForwardSpeed() const override;
  bool WheelOnGround(int wheel) const override;
  float WheelRotation(int wheel) const override;
  Vector3 WheelPosition(int wheel) const override;

 private:
  static void Set(std::vector<float>& values, int wheel, float value) {
    if (wheel >= 0 && wheel < static_cast<int>(values.size()))
      values[static_cast<std::size_t>(wheel)] = value;
  }
  bool Valid(int wheel) const {
    return state_->Vehicle && wheel >= 0 && wheel < state_->Vehicle->getNumWheels();
  }

  std::shared_ptr<BulletVehicleState> state_;
};

}  // namespace sb
