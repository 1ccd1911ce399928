#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/service.h"
#include "platform/math/vector3.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/vehicle_body.h"

namespace sb {

class Collider;
class Rigidbody;

// The physics world of a World: steps at every fixed step (0.02 s), keeps bodies and their
// transforms in step, and delivers trigger callbacks after each step. Y is up; metres, seconds,
// kilograms. Register it before scenes are built: colliders and bodies join it when enabled.
//
// Trigger callbacks, in ascending order of the colliders' ids (the order they first joined):
// OnTriggerEnter on the step an overlap begins, OnTriggerStay on that step and every further
// step it lasts, OnTriggerExit on the step it ends, or at once when either collider is disabled,
// destroyed or its object deactivated. Both objects' enabled components hear of it (and the
// object of the Rigidbody a collider is attached to). A pair needs at least one side on a
// Rigidbody; static geometry does not trigger static geometry.
class Physics : public Service {
 public:
  // --- called by the components ------------------------------------------------------
  virtual void AddCollider(Collider& collider) = 0;
  virtual void RemoveCollider(Collider& collider) = 0;
  virtual void AddRigidbody(Rigidbody& body) = 0;
  virtual void RemoveRigidbody(Rigidbody& body) = 0;

  // --- queries --------------------------------------------------------------------------
  // The nearest collider (triggers included) along the ray, up to `maxDistance`.
  // `direction` need not be normalised; a zero direction hits nothing.
  virtual std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction,
                                            float maxDistance) = 0;
  // Every collider along the ray, nearest first.
  virtual std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                             float maxDistance) = 0;

  // A raycast vehicle on `chassis` (which should be dynamic and enabled).
  virtual std::unique_ptr<VehicleBody> CreateVehicle(Rigidbody& chassis,
                                                     const VehicleSetup& setup) = 0;

  virtual void SetGravity(Vector3 gravity) = 0;
  virtual Vector3 Gravity() const = 0;
  // Rereads the pose of every collider and body now (after moving static geometry by hand).
  virtual void SyncTransforms() = 0;
  // Runs one step of `dt` seconds and delivers its trigger callbacks (the world calls this
  // from OnFixedStep).
  virtual void Step(double dt) = 0;

  void OnFixedStep(World& /*world*/, double dt) override {
    const auto start = std::chrono::steady_clock::now();
    Step(dt);
    stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Wall-clock seconds spent in the world's physics steps so far, trigger callbacks included:
  // the physics' share of a run (the autopilot's summary).
  double StepWallSeconds() const { return stepSeconds_; }

 private:
  double stepSeconds_ = 0;
};

}  // namespace sb
