// BulletPhysics: ray queries.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "platform/bullet/bullet_convert.h"
#include "platform/bullet/bullet_filter.h"
#include "platform/bullet/bullet_physics_impl.h"
#include "platform/physics/collider.h"

namespace sb {

namespace bf = bullet_filter;
using bullet_detail::NodeOf;

std::vector<RaycastHit> BulletPhysics::Impl::Cast(Vector3 origin, Vector3 direction,
                                                  float maxDistance, bool all) {
  if (structureDirty_) SyncStructure();
  std::vector<RaycastHit> hits;
  const Vector3 dir = direction.Normalized();
  if (dir == Vector3::Zero() || !(maxDistance > 0) || !std::isfinite(maxDistance)) return hits;
  const btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * maxDistance);
  struct Collect : btCollisionWorld::RayResultCallback {
    struct Entry {
      btScalar fraction;
      std::uint64_t id;
      Collider* collider;
      btVector3 normal;
    };
    Collect(bool everyHit) : all(everyHit) {
      m_collisionFilterGroup = bf::kRay;
      m_collisionFilterMask = bf::kEverything;
      m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on large boxes
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      Node* node = NodeOf(r.m_collisionObject);
      Collider* hit = nullptr;
      if (node && node->collider) {
        hit = node->collider->collider;
      } else if (node && node->body) {
        const auto& solids = node->body->solids;
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        if (index < 0 || index >= static_cast<int>(solids.size())) index = 0;
        if (!solids.empty()) hit = solids[static_cast<std::size_t>(index)]->collider;
      }
      if (!hit) return m_closestHitFraction;
      const btVector3 n =
          normalInWorld ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      entries.push_back({r.m_hitFraction, hit->PhysicsId(), hit, n});
      m_collisionObject = r.m_collisionObject;
      if (!all) m_closestHitFraction = r.m_hitFraction;
      return all ? m_closestHitFraction : r.m_hitFraction;
    }
    bool all;
    std::vector<Entry> entries;
  } collect(all);
  world_.rayTest(from, to, collect);
  auto& e = collect.entries;
  std::sort(e.begin(), e.end(), [](const auto& a, const auto& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.id < b.id;
  });
  if (!all && e.size() > 1) e.resize(1);
  for (const auto& entry : e) {
    RaycastHit h;
    h.HitCollider = entry.collider;
    h.Distance = entry.fraction * maxDistance;
    h.Point = origin + dir * h.Distance;
    h.Normal =
        FromBullet(entry.normal.fuzzyZero() ? btVector3(0, 0, 0) : entry.normal.normalized());
    hits.push_back(h);
  }
  return hits;
}

}  // namespace sb
