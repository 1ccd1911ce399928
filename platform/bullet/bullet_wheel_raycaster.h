#pragma once

#include <btBulletDynamicsCommon.h>

namespace sb {

// Casts a vehicle's wheel rays against solid geometry only: trigger volumes and the vehicle's own
// chassis are looked through (a stop's volume must not hold the bus up).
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
