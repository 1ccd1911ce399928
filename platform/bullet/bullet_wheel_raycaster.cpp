#include "platform/bullet/bullet_wheel_raycaster.h"

#include "platform/bullet/bullet_filter.h"
#include "platform/bullet/shape_ray_test.h"

namespace sb {

namespace bf = bullet_filter;

void* BulletWheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                                    btVehicleRaycasterResult& result) {
  if ((to - from).fuzzyZero()) return nullptr;
  const btRigidBody* hitBody = nullptr;
  ShapeRayHit best;
  for (const btCollisionObject* object :
       ShapeRayTest::Candidates(world_, from, to, bf::kSolids, &chassis_)) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (!body || !body->hasContactResponse()) continue;
    ShapeRayHit hit = best;
    ShapeRayTest::Cast(*object, *object->getCollisionShape(), object->getWorldTransform(), from, to,
                       hit);
    if (hit.Closer(best)) {
      best = hit;
      hitBody = body;
    }
  }
  if (!hitBody) return nullptr;
  result.m_hitPointInWorld = from.lerp(to, best.fraction);
  result.m_hitNormalInWorld = best.normal.normalized();
  result.m_distFraction = best.fraction;
  return const_cast<btRigidBody*>(hitBody);
}

}  // namespace sb
