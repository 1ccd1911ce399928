#pragma once

#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/bullet/broadphase_region.h"

namespace sb {

class BulletStepWorld;

// Casts a vehicle's wheel rays against solid geometry only: trigger volumes and the vehicle's own
// chassis are looked through (a stop's volume must not hold the bus up). One exact test per ray:
// the broadphase names the objects whose bounds the ray crosses, and each box, capsule or sphere
// among them is met analytically (a mesh by Bullet's own ray test), so the suspension sees the
// same ground to the millimetre whatever the size of the box under it.
class BulletWheelRaycaster : public btVehicleRaycaster {
 public:
  BulletWheelRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
      : world_(world), chassis_(chassis) {}

  // From now on the rays of `vehicle`'s wheels in one step of `world` share one look at the
  // broadphase (BroadphaseRegion) round all of them, made at the step's first ray, instead of
  // each walking the broadphase: the same candidates in the same order, so the same hits.
  void ShareWalks(const btRaycastVehicle& vehicle, const BulletStepWorld& world);

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override;

 private:
  void FindCandidates(const btVector3& from, const btVector3& to);
  // The box round every wheel's ray as the vehicle casts them this step.
  void GatherRegion();

  btDynamicsWorld& world_;
  const btCollisionObject& chassis_;
  const btRaycastVehicle* vehicle_ = nullptr;
  const BulletStepWorld* stepWorld_ = nullptr;
  const btDbvtBroadphase* broadphase_ = nullptr;
  std::uint64_t regionStep_ = 0;
  bool regionValid_ = false;
  BroadphaseRegion region_;
  std::vector<const btCollisionObject*> candidates_;
};

}  // namespace sb
