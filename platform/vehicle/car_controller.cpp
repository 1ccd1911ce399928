/*
 * Turns held inputs into steering angles, drive forces and brake forces for a raycast vehicle,
 * once per physics step. OnEnable builds the body from Setup, and FixedUpdate eases the steering,
 * asks DriveForce for the engine's push, adds resistances to the brakes and hands the totals to
 * ApplyToWheels. DriveForce also runs the gearbox: it may shift through AutoShift, counts down the
 * shift pause and updates the engine speed that others read.
 */
#include "platform/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controls.h"

namespace sb {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.2f;
constexpr float kDrivelineEfficiency = 0.9f;
constexpr float kMsToKmh = 3.6f;

// A diesel's torque: flat in the middle, falling off towards idle and the limiter.
float TorqueShare(float rpm, float idle, float max) {
  if (rpm >= max) return 0;
  const float mid = (idle + max) * 0.5f, half = (max - idle) * 0.5f;
  // x runs from -1 at idle to 1 at the limiter. With 700 and 2600 rpm the peak is at 1650, and
  // idle still gives 0.65 of the torque.
  const float x = (rpm - mid) / half;
  return std::clamp(1.0f - 0.35f * x * x, 0.4f, 1.0f);
}

}  // namespace

VehicleSetup CarController::BusSetup() {
  VehicleSetup s;
  const float track = 1.05f, front = 3.6f, rear = -2.6f, mount = 0.9f;
  for (const float z : {front, rear}) {
    for (const float x : {-track, track}) {
      WheelSetup w;
      w.Position = {x, mount, z};
      w.Radius = 0.5f;
      w.SuspensionRestLength = 0.4f;
      // Exact float comparison works here because z is a copy of front or rear, not a computed
      // value.
      w.Steered = z == front;
      w.Driven = z == rear;
      s.Wheels.push_back(w);
    }
  }
  s.SuspensionStiffness = 30;
  s.SuspensionCompression = 4.4f;
  s.SuspensionDamping = 3.0f;
  s.MaxSuspensionTravel = 0.25f;
  s.FrictionSlip = 1.8f;
  s.RollInfluence = 0.02f;
  return s;
}

void CarController::ShiftTo(int gear) {
  const int top = std::max(static_cast<int>(GearRatios.size()) - 1, 0);
  gear = std::clamp(gear, kReverseGear, top);
  // Only a real change starts the pause, so asking again for the current gear does not interrupt
  // the drive.
  if (gear != gear_) shiftTimer_ = ShiftTime;
  gear_ = gear;
}

float CarController::ForwardSpeed() const {
  return body_ ? body_->ForwardSpeed() * kMsToKmh : 0.0f;
}
float CarController::Speed() const {
  return std::fabs(ForwardSpeed());
}

void CarController::OnEnable() {
  World& world = GetWorld();
  rigidbody_ = Object().GetComponent<Rigidbody>();
  // Without a physics service or a Rigidbody, body_ stays null and FixedUpdate does nothing.
  if (auto* physics = world.Services().Get<Physics>(); physics && rigidbody_) {
    body_ = physics->CreateVehicle(*rigidbody_, Setup);
  }
  if (IsPlayerVehicle) {
    if (auto* controls = world.Services().Get<VehicleControls>())
      controls->RegisterPlayerVehicle(*this);
  }
}

void CarController::OnDisable() {
  if (auto* controls = GetWorld().Services().Get<VehicleControls>())
    controls->UnregisterPlayerVehicle(*this);
  body_.reset();
}

void CarController::FixedUpdate() {
  if (!body_) return;
  const float dt = static_cast<float>(GetWorld().GetTime().FixedDeltaTime());
  const float speed = body_->ForwardSpeed();  // m/s
  const float kmh = std::fabs(speed) * kMsToKmh;

  // Steering: less lock at speed, and the wheels take time to turn.
  const float speedShare = std::clamp(kmh / std::max(MaxSpeed, 1.0f), 0.0f, 1.0f);
  // At 40 of 80 km/h the lock is halfway between the two angles: 35 + (10 - 35) * 0.5 = 22.5
  // degrees.
  const float lock = MaxSteerAngle + (SteerAngleAtTopSpeed - MaxSteerAngle) * speedShare;
  // The finite check comes first because clamp lets NaN through, and a NaN would then stay in
  // steerAngle_ for good.
  const float wanted = std::clamp(std::isfinite(Steer) ? Steer : 0.0f, -1.0f, 1.0f) * lock;
  const float step = SteerRate * dt;
  steerAngle_ += std::clamp(wanted - steerAngle_, -step, step);

  const float drive = DriveForce(speed, dt);
  const float mass = rigidbody_ ? std::max(rigidbody_->Mass, 1.0f) : 1.0f;
  float brake = std::clamp(std::isfinite(Brake) ? Brake : 0.0f, 0.0f, 1.0f) * BrakeForce;
  // Rolling resistance and, off the throttle, the engine's drag bring a coasting bus to rest;
  // standing still with no throttle it holds on a slope.
  const float throttle = std::clamp(std::isfinite(Throttle) ? Throttle : 0.0f, 0.0f, 1.0f);
  brake += RollingResistance * mass * kGravity;
  // Below 0.5 m/s (1.8 km/h) at least half the brake force is applied, 40000 N with the defaults.
  if (throttle < 0.05f && std::fabs(speed) < 0.5f) brake = std::max(brake, 0.5f * BrakeForce);
  // Drag grows with the square of the speed: at 80 km/h (22.2 m/s) it is about 1630 N. It is added
  // to the brake, so it acts against the motion in either direction.
  const float aero = 0.5f * kAirDensity * DragArea * speed * speed;
  brake += aero;
  ApplyToWheels(drive, brake, Handbrake ? HandbrakeForce : 0.0f,
                steerAngle_ * std::numbers::pi_v<float> / 180);
}

float CarController::DriveForce(float speed, float dt) {
  const float radius = Setup.Wheels.empty() ? 0.5f : Setup.Wheels.front().Radius;
  const float wheelRpm = std::fabs(speed) / (2 * std::numbers::pi_v<float> * radius) * 60;
  // Reverse is kept out because AutoShift uses gear_ as an index into GearRatios, and -1 is no
  // index.
  if (gear_ >= 0 && semiAutomatic_ && !neutral_) AutoShift(wheelRpm, dt);
  shiftTimer_ = std::max(shiftTimer_ - dt, 0.0f);

  const bool reverse = gear_ == kReverseGear;
  const float ratio = (reverse              ? ReverseRatio
                       : GearRatios.empty() ? 1.0f
                                            : GearRatios[static_cast<std::size_t>(gear_)]) *
                      FinalDrive;
  const float throttle = std::clamp(std::isfinite(Throttle) ? Throttle : 0.0f, 0.0f, 1.0f);
  const bool coupled = engineRunning_ && !neutral_;
  // A coupled engine follows the wheels but is held at idle or above, so a standing bus has torque
  // to pull away with. Uncoupled, it follows the throttle between idle and MaxRpm.
  rpm_ = !engineRunning_ ? 0.0f
         : coupled       ? std::max(wheelRpm * ratio, IdleRpm)
                         : IdleRpm + throttle * (MaxRpm - IdleRpm);
  if (!coupled || shiftTimer_ > 0 || throttle <= 0) return 0;

  // From rest in first gear at full throttle: 1200 * 0.65 * (4.0 * 4.1) * 0.9 / 0.5, about 23000
  // N.
  float force = EngineTorque * TorqueShare(rpm_, IdleRpm, MaxRpm) * throttle * ratio *
                kDrivelineEfficiency / radius;
  const float mass = rigidbody_ ? std::max(rigidbody_->Mass, 1.0f) : 1.0f;
  force = std::min(force, TractionLimit * mass * kGravity);
  // A governor rather than a wall: the force fades over the last few km/h.
  const float kmh = speed * kMsToKmh * (reverse ? -1.0f : 1.0f);
  const float limit = reverse ? MaxReverseSpeed : MaxSpeed;
  force *= std::clamp((limit - kmh) / 3.0f, 0.0f, 1.0f);
  return reverse ? -force : force;
}

void CarController::AutoShift(float wheelRpm, float dt) {
  (void)dt;
  if (shiftTimer_ > 0 || GearRatios.empty()) return;
  const int top = static_cast<int>(GearRatios.size()) - 1;
  const float rpm = wheelRpm * GearRatios[static_cast<std::size_t>(gear_)] * FinalDrive;
  // The two thresholds must lie far enough apart that a shift does not undo itself. Going from 4.0
  // to 2.4 at 2200 rpm lands at 1320, above the 1100 that would shift down again.
  if (rpm > ShiftUpRpm && gear_ < top) {
    ShiftTo(gear_ + 1);
  } else if (rpm < ShiftDownRpm && gear_ > 0) {
    ShiftTo(gear_ - 1);
  }
}

void CarController::ApplyToWheels(float drive, float brake, float handbrake, float steerRadians) {
  const int n = body_->WheelCount();
  int driven = 0, rear = 0;
  for (int i = 0; i < n; ++i) {
    // Index i stands for the same wheel in the body and in Setup.Wheels, so that list must keep
    // its length and order while body_ exists.
    const WheelSetup& w = Setup.Wheels[static_cast<std::size_t>(i)];
    driven += w.Driven ? 1 : 0;
    rear += w.Steered ? 0 : 1;
  }
  for (int i = 0; i < n; ++i) {
    const WheelSetup& w = Setup.Wheels[static_cast<std::size_t>(i)];
    body_->SetSteering(i, w.Steered ? steerRadians : 0.0f);
    body_->SetDriveForce(i, w.Driven && driven > 0 ? drive / static_cast<float>(driven) : 0.0f);
    // The brake is shared by all wheels, the handbrake by the unsteered ones alone. With the bus's
    // defaults that is up to 20000 N per wheel, plus 30000 N on each rear wheel.
    float b = n > 0 ? brake / static_cast<float>(n) : 0.0f;
    if (!w.Steered && rear > 0) b += handbrake / static_cast<float>(rear);
    body_->SetBrakeForce(i, b);
  }
}

}  // namespace sb
