#pragma once

#include <vector>

#include "platform/math/vector3.h"

namespace sb {

// The wheels and suspension of a raycast vehicle, in the chassis object's local axes
// (X right, Y up, Z forward).
struct WheelSetup {
  Vector3 Position;  // where the suspension is fixed to the chassis
  float Radius = 0.5f;
  float SuspensionRestLength = 0.3f;
  bool Steered = false;
  bool Driven = false;
};

struct VehicleSetup {
  std::vector<WheelSetup> Wheels;
  float SuspensionStiffness = 30;  // spring rate per kg of chassis mass
  float SuspensionCompression = 4.4f;
  float SuspensionDamping = 2.3f;
  float MaxSuspensionTravel = 0.25f;  // metres
  float MaxSuspensionForce = 1e6f;    // newtons per wheel
  float FrictionSlip = 1.6f;          // tyre grip
  float RollInfluence = 0.05f;        // 0: roll forces act at the chassis centre
};

// A raycast vehicle on a Rigidbody, made by the physics service. Inputs are held until changed
// and applied at every physics step; the handle outlives its chassis safely (it then does
// nothing) and removes the vehicle when destroyed.
class VehicleBody {
 public:
  virtual ~VehicleBody() = default;

  virtual int WheelCount() const = 0;
  virtual void SetSteering(int wheel, float radians) = 0;    // positive turns right
  virtual void SetDriveForce(int wheel, float newtons) = 0;  // positive drives forward
  virtual void SetBrakeForce(int wheel, float newtons) = 0;
  // Along the chassis forward axis, metres per second (negative when rolling backwards).
  virtual float ForwardSpeed() const = 0;
  virtual bool WheelOnGround(int wheel) const = 0;
  // The wheel's rotation about its axle, radians, for drawing.
  virtual float WheelRotation(int wheel) const = 0;
  virtual Vector3 WheelPosition(int wheel) const = 0;
};

}  // namespace sb
