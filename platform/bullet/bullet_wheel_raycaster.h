#pragma once

#include <btBulletDynamicsCommon.h>

namespace sb {

// Casts a vehicle's wheel rays against solid geometry only: trigger volumes and the vehicle's own
// chassis are looked through (a stop's volume must not hold the bus up). One exact test per ray:
// the broadphase names the objects whose bounds the ray crosses, and each box, capsule or sphere
// among them is met analytically (a mesh by Bullet's own ray test), so the suspension sees the
// same ground to the millimetre whatever the size of the box under it.
class BulletWheelRaycaster : public btVehicleRaycaster {
 public:
  BulletWheelRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
      : world_(world), chassis_(chassis) {}

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override;

 private:
  btDynamicsWorld& world_;
  const btCollisionObject& chassis_;
};

}  // namespace sb
