#include "platform/bullet/bullet_wheel_raycaster.h"

#include <algorithm>
#include <utility>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/bullet/bullet_filter.h"

namespace sb {
namespace {

struct SolidOnly : btCollisionWorld::ClosestRayResultCallback {
  SolidOnly(const btVector3& from, const btVector3& to, const btCollisionObject& self)
      : ClosestRayResultCallback(from, to), self_(self) {
    m_collisionFilterGroup = bullet_filter::kRay;
    m_collisionFilterMask = bullet_filter::kStaticSolid | bullet_filter::kBodySolid;
    // The default cast is off by centimetres against large boxes such as a ground slab.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == &self_) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
  const btCollisionObject& self_;
};

// Bullet's convex cast drifts by centimetres against a box hundreds of metres long (a ground
// slab), which makes the suspension jitter. A box hit is redone exactly with a slab test.
void RefineBoxHit(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                  btScalar& fraction, btVector3& normal) {
  const auto* box = dynamic_cast<const btBoxShape*>(object.getCollisionShape());
  if (!box) return;
  const btTransform inverse = object.getWorldTransform().inverse();
  const btVector3 o = inverse(from), d = inverse(to) - o;
  const btVector3 h = box->getHalfExtentsWithMargin();
  btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (btFabs(d[i]) < SIMD_EPSILON) {
      if (o[i] < -h[i] || o[i] > h[i]) return;
      continue;
    }
    btScalar a = (-h[i] - o[i]) / d[i], b = (h[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    if (a > enter) {
      enter = a;
      axis = i;
    }
    exit = std::min(exit, b);
  }
  if (axis < 0 || enter > exit || enter < 0 || enter > 1) return;
  btVector3 n(0, 0, 0);
  n[axis] = d[axis] > 0 ? -1 : 1;
  fraction = enter;
  normal = object.getWorldTransform().getBasis() * n;
}

}  // namespace

void* BulletWheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                                    btVehicleRaycasterResult& result) {
  SolidOnly ray(from, to, chassis_);
  world_.rayTest(from, to, ray);
  if (!ray.hasHit()) return nullptr;
  const btRigidBody* body = btRigidBody::upcast(ray.m_collisionObject);
  if (!body || !body->hasContactResponse()) return nullptr;
  btScalar fraction = ray.m_closestHitFraction;
  btVector3 normal = ray.m_hitNormalWorld;
  RefineBoxHit(*ray.m_collisionObject, from, to, fraction, normal);
  result.m_hitPointInWorld = from.lerp(to, fraction);
  result.m_hitNormalInWorld = normal.normalized();
  result.m_distFraction = fraction;
  return const_cast<btRigidBody*>(body);
}

}  // namespace sb
