#pragma once

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/physics/vehicle_body.h"

namespace sb {

class Rigidbody;

// Drives a vehicle on the Rigidbody of its object: engine, semi-automatic gearbox (drive,
// neutral, reverse; the forward gears shift by themselves), brakes and steering, on the physics
// service's raycast vehicle. The defaults are a school bus of about 11 t, 11.5 m by 2.5 m, with a
// top speed of 80 km/h that climbs 10 % ramps. Inputs are held until changed; those of the player
// vehicle are written by the VehicleControls at the start of every frame. The bus's origin is on
// the ground between its axles; keep its body collider clear of the ground (bottom about 0.35 m
// above the origin), since the wheels hold it up.
class CarController final : public Component {
 public:
  enum class Indicator { Off, Left, Right, All };
  static constexpr int kReverseGear = -1;

  // --- inputs ---------------------------------------------------------------------------
  float Throttle = 0;  // 0 … 1
  float Brake = 0;     // 0 … 1
  float Steer = 0;     // −1 (left) … 1 (right)
  bool Handbrake = false;
  Indicator Indicators = Indicator::Off;
  // Registers itself with the vehicle controls as the vehicle the player drives.
  bool IsPlayerVehicle = true;

  // --- tuning ---------------------------------------------------------------------------
  float EngineTorque = 1200;   // N·m at the crank
  float MaxSpeed = 80;         // km/h forward
  float MaxReverseSpeed = 18;  // km/h
  float BrakeForce = 80000;    // N, all wheels together
  float HandbrakeForce = 60000;
  float MaxSteerAngle = 35;         // degrees at the front wheels, at rest
  float SteerAngleAtTopSpeed = 10;  // degrees
  float SteerRate = 90;             // degrees per second the wheels turn
  std::vector<float> GearRatios{4.0f, 2.4f, 1.6f, 1.15f, 0.85f};
  float ReverseRatio = 4.0f;
  float FinalDrive = 4.1f;
  float IdleRpm = 700, MaxRpm = 2600, ShiftUpRpm = 2200, ShiftDownRpm = 1100;
  float ShiftTime = 0.4f;      // seconds without drive while a gear changes
  float TractionLimit = 0.6f;  // drive force at most this share of the weight
  float RollingResistance = 0.012f;
  float DragArea = 5.5f;  // m², drag coefficient × frontal area
  VehicleSetup Setup = BusSetup();

  // The wheels and suspension of a school bus whose origin is on the ground between its axles.
  static VehicleSetup BusSetup();

  // --- engine and gearbox ---------------------------------------------------------------
  void StartEngine() { engineRunning_ = true; }
  void KillEngine() { engineRunning_ = false; }
  bool EngineRunning() const { return engineRunning_; }
  void SetSemiAutomatic(bool on) { semiAutomatic_ = on; }
  bool SemiAutomatic() const { return semiAutomatic_; }
  void SetNeutral(bool on) { neutral_ = on; }
  bool IsNeutral() const { return neutral_; }
  // −1 reverse, 0 … GearRatios.size() − 1 forward; out-of-range values are clamped.
  void ShiftTo(int gear);
  int CurrentGear() const { return gear_; }
  float EngineRpm() const { return rpm_; }

  // --- what the game's lamps, sounds and effects need -----------------------------------
  float Speed() const;         // km/h, never negative
  float ForwardSpeed() const;  // km/h along the bus's nose, negative rolling backwards
  bool IsReversing() const { return gear_ == kReverseGear && !neutral_; }
  bool IsBraking() const { return Brake > 0.05f || Handbrake; }
  float ThrottleInput() const { return Throttle; }
  float SteerAngle() const { return steerAngle_; }  // degrees at the front wheels
  VehicleBody* Body() const { return body_.get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  float DriveForce(float speed, float dt);
  void AutoShift(float wheelRpm, float dt);
  void ApplyToWheels(float drive, float brake, float handbrake, float steerRadians);

  std::unique_ptr<VehicleBody> body_;
  Rigidbody* rigidbody_ = nullptr;
  bool engineRunning_ = false;
  bool semiAutomatic_ = true;
  bool neutral_ = false;
  int gear_ = 0;
  float rpm_ = 0;
  float shiftTimer_ = 0;
  float steerAngle_ = 0;
};

}  // namespace sb
