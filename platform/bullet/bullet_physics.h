#pragma once

#include <memory>

#include "platform/physics/physics.h"

namespace sb {

// The physics service on Bullet: a discrete dynamics world stepped at the world's fixed step,
// colliders as static bodies, compound shapes of moving bodies and trigger objects without
// contact response, raycast vehicles, and trigger pairs read from the step's contact manifolds.
class BulletPhysics : public Physics {
 public:
  BulletPhysics();
  ~BulletPhysics() override;

  void AddCollider(Collider& collider) override;
  void RemoveCollider(Collider& collider) override;
  void AddRigidbody(Rigidbody& body) override;
  void RemoveRigidbody(Rigidbody& body) override;

  std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance) override;
  std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance) override;
  std::unique_ptr<VehicleBody> CreateVehicle(Rigidbody& chassis,
                                             const VehicleSetup& setup) override;

  void SetGravity(Vector3 gravity) override;
  Vector3 Gravity() const override;
  void SyncTransforms() override;
  void Step(double dt) override;

  void OnWorldShutdown(World& world) override;

  // For diagnostics and tests.
  int BulletObjectCount() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sb
