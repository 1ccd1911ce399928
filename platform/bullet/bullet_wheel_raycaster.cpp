#include "platform/bullet/bullet_wheel_raycaster.h"

#include "platform/bullet/bullet_filter.h"

namespace sb {
namespace {

struct SolidOnly : btCollisionWorld::ClosestRayResultCallback {
  SolidOnly(const btVector3& from, const btVector3& to, const btCollisionObject& self)
      : ClosestRayResultCallback(from, to), self_(self) {
    m_collisionFilterGroup = bullet_filter::kRay;
    m_collisionFilterMask = bullet_filter::kStaticSolid | bullet_filter::kBodySolid;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == &self_) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
  const btCollisionObject& self_;
};

}  // namespace

void* BulletWheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                                    btVehicleRaycasterResult& result) {
  SolidOnly ray(from, to, chassis_);
  world_.rayTest(from, to, ray);
  if (!ray.hasHit()) return nullptr;
  const btRigidBody* body = btRigidBody::upcast(ray.m_collisionObject);
  if (!body || !body->hasContactResponse()) return nullptr;
  result.m_hitPointInWorld = ray.m_hitPointWorld;
  result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
  result.m_distFraction = ray.m_closestHitFraction;
  return const_cast<btRigidBody*>(body);
}

}  // namespace sb
