// BulletPhysics: ray queries.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/bullet/bullet_convert.h"
#include "platform/bullet/bullet_filter.h"
#include "platform/bullet/bullet_physics_impl.h"
#include "platform/bullet/shape_ray_test.h"
#include "platform/physics/collider.h"

namespace sb {

namespace bf = bullet_filter;
using bullet_detail::NodeOf;

// Turns one ray into hits ordered from near to far, cut to the nearest unless `all` is set. The
// broadphase names the candidates, ShapeRayTest::Cast tests their shapes exactly, and the entries
// found are sorted before they become RaycastHits. The candidate and entry lists are members
// reused from call to call, so one Cast must not start inside another.
std::vector<RaycastHit> BulletPhysics::Impl::Cast(Vector3 origin, Vector3 direction,
                                                  float maxDistance, bool all) {
  if (structureDirty_) SyncStructure();
  std::vector<RaycastHit> hits;
  const Vector3 dir = direction.Normalized();
  // Written as !(maxDistance > 0) so that NaN is refused too; an infinite length would leave the
  // ray without a usable end point.
  if (dir == Vector3::Zero() || !(maxDistance > 0) || !std::isfinite(maxDistance)) return hits;
  const btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * maxDistance);
  std::vector<RayEntry>& e = rayEntries_;
  e.clear();
  // Each collider met counts once: a compound's children are the colliders of a moving body.
  auto add = [&](const btCollisionObject& object, int child, const ShapeRayHit& hit) {
    // The fraction runs from 0 at the origin to 1 at maxDistance; a result above 1 is no hit on
    // this ray.
    if (hit.fraction > 1) return;
    Node* node = NodeOf(&object);
    Collider* collider = nullptr;
    if (node && node->collider) {
      collider = node->collider->collider;
    } else if (node && node->body) {
      const auto& solids = node->body->solids;
      if (child < 0 || child >= static_cast<int>(solids.size())) child = 0;
      if (!solids.empty()) collider = solids[static_cast<std::size_t>(child)]->collider;
    }
    if (collider) e.push_back({hit.fraction, collider->PhysicsId(), collider, hit.normal});
  };
  ShapeRayTest::Candidates(world_, from, to, bf::kEverything, nullptr, rayCandidates_);
  for (const btCollisionObject* object : rayCandidates_) {
    const btCollisionShape& shape = *object->getCollisionShape();
    const btTransform& frame = object->getWorldTransform();
    if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        ShapeRayHit hit;
        // Children are tested one by one because handing over the whole compound would keep just
        // its nearest child, and each child stands for a collider of its own.
        ShapeRayTest::Cast(*object, *compound.getChildShape(i),
                           frame * compound.getChildTransform(i), from, to, hit);
        add(*object, i, hit);
      }
    } else {
      ShapeRayHit hit;
      ShapeRayTest::Cast(*object, shape, frame, from, to, hit);
      add(*object, 0, hit);
    }
  }
  // Ids settle equal distances, so the order does not hang on the broadphase's.
  std::sort(e.begin(), e.end(), [](const auto& a, const auto& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.id < b.id;
  });
  if (!all && e.size() > 1) e.resize(1);
  hits.reserve(e.size());
  for (const auto& entry : e) {
    RaycastHit h;
    h.HitCollider = entry.collider;
    // A fraction of 0.25 with maxDistance 40 gives 10.
    h.Distance = entry.fraction * maxDistance;
    h.Point = origin + dir * h.Distance;
    h.Normal =
        FromBullet(entry.normal.fuzzyZero() ? btVector3(0, 0, 0) : entry.normal.normalized());
    hits.push_back(h);
  }
  return hits;
}

}  // namespace sb
