#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/math/vector3.h"

namespace sb {

class Physics;

// Puts its object under physics. The solid colliders on the object and its descendants (those
// without a Rigidbody of their own) make up its shape; its origin is the object's origin.
//
// Dynamic bodies are moved by the simulation and write their pose back to the transform;
// moving the transform of a dynamic body teleports it. A kinematic body is frozen against
// physics: it follows its transform, pushes dynamic bodies and still meets triggers.
// The fields take effect at the next physics step.
class Rigidbody final : public Component {
 public:
  float Mass = 1;  // kg
  bool UseGravity = true;
  bool IsKinematic = false;
  bool FreezeRotationX = false;  // world axes
  bool FreezeRotationY = false;
  bool FreezeRotationZ = false;
  float Drag = 0;  // linear damping, 0 … 1 per second
  float AngularDrag = 0.05f;

  // Metres per second; radians per second. Setting them wakes the body.
  Vector3 Velocity() const { return velocity_; }
  void SetVelocity(Vector3 v);
  Vector3 AngularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(Vector3 w);
  // Adds an impulse (N·s) at the centre at the next step.
  void AddImpulse(Vector3 impulse);

  // --- for the physics backend --------------------------------------------------------
  std::uint64_t PhysicsId() const { return physicsId_; }
  void SetPhysicsId(std::uint64_t id) { physicsId_ = id; }
  // What the game asked for since the last step; cleared by TakeRequests.
  struct Requests {
    bool SetVelocity = false;
    bool SetAngularVelocity = false;
    Vector3 Impulse;
  };
  Requests TakeRequests();
  // The simulation's result, written back after each step.
  void StoreSimulatedVelocity(Vector3 v, Vector3 w) {
    velocity_ = v;
    angularVelocity_ = w;
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Physics* registeredWith_ = nullptr;
  std::uint64_t physicsId_ = 0;
  Vector3 velocity_;
  Vector3 angularVelocity_;
  Requests requests_;
};

}  // namespace sb
