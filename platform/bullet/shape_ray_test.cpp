/*
 * Tests rays against collision shapes in two stages. Candidates walks the broadphase for objects
 * whose bounds the ray crosses and whose filters Wanted accepts; Cast then meets one shape,
 * working in its own frame for boxes, capsules and spheres. Hit times are fractions of the segment
 * from `from` to `to`, and a hit replaces `best` only if it is nearer, so one `best` can be
 * carried over several shapes. BroadphaseRay holds the direction data for the bounds tests.
 */
#include "platform/bullet/shape_ray_test.h"

#include <algorithm>
#include <utility>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/bullet/bullet_filter.h"

namespace sb {
namespace {

namespace bf = bullet_filter;

// Collects objects while the broadphase walks. It writes through a reference to the caller's list,
// so it must not outlive that list; a null skip leaves nothing out.
struct Gather : btBroadphaseRayCallback {
  Gather(const BroadphaseRay& ray, int groups, const btCollisionObject* skip,
         std::vector<const btCollisionObject*>& out)
      : groups_(groups), skip_(skip), objects_(out) {
    m_rayDirectionInverse = ray.directionInverse;
    for (int i = 0; i < 3; ++i) m_signs[i] = ray.signs[i];
    m_lambda_max = ray.length;
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if (ShapeRayTest::Wanted(*proxy, groups_, skip_))
      objects_.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  int groups_;
  const btCollisionObject* skip_;
  std::vector<const btCollisionObject*>& objects_;
};

// The slab test in the box's own frame: exact, however large the box (a ground slab hundreds
// of metres long). A ray that starts inside the box does not hit it.
void CastBox(const btBoxShape& box, const btTransform& frame, const btVector3& from,
             const btVector3& to, ShapeRayHit& best) {
  const btTransform inverse = frame.inverse();
  const btVector3 o = inverse(from), d = inverse(to) - o;
  const btVector3 h = box.getHalfExtentsWithMargin();
  btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (btFabs(d[i]) < SIMD_EPSILON) {
      // Parallel to this pair of faces: outside them the ray can never enter, between them this
      // axis sets no limit.
      if (o[i] < -h[i] || o[i] > h[i]) return;
      continue;
    }
    // With o = -5, d = 10 and h = 1 the ray is between the faces from 0.4 to 0.6.
    btScalar a = (-h[i] - o[i]) / d[i], b = (h[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    if (a > enter) {
      enter = a;
      axis = i;
    }
    exit = std::min(exit, b);
  }
  // The ray is in the box from its latest entry to its earliest exit. A start inside makes `enter`
  // negative, which is refused.
  if (axis < 0 || enter > exit || enter < 0 || enter > 1 || enter >= best.fraction) return;
  btVector3 n(0, 0, 0);
  n[axis] = d[axis] > 0 ? -1 : 1;
  best = {enter, frame.getBasis() * n};
}

// The first time in [0, 1] at which o + t·d is `radius` from `centre`, if the ray starts
// outside that sphere.
bool SphereTime(const btVector3& o, const btVector3& d, const btVector3& centre, btScalar radius,
                btScalar& t) {
  const btVector3 m = o - centre;
  const btScalar c = m.dot(m) - radius * radius;
  if (c <= 0) return false;
  const btScalar a = d.dot(d), b = m.dot(d);
  const btScalar disc = b * b - a * c;
  // b >= 0 means moving away or sideways, disc < 0 passing by. A negative b also means that d is
  // not zero, so a can be divided by below.
  if (b >= 0 || disc < 0) return false;
  // From 5 before the centre, with d 10 long towards it and radius 1: a = 100, b = -50, disc =
  // 100, so t = 0.4.
  t = (-b - btSqrt(disc)) / a;
  return t <= 1;
}

// A capsule about its local axis: a cylinder of `halfHeight` each way and a sphere at each
// end. Exact; a ray that starts inside does not hit it.
void CastCapsule(int upAxis, btScalar halfHeight, btScalar radius, const btTransform& frame,
                 const btVector3& from, const btVector3& to, ShapeRayHit& best) {
  const btTransform inverse = frame.inverse();
  const btVector3 o = inverse(from), d = inverse(to) - o;
  btVector3 axis(0, 0, 0);
  axis[upAxis] = 1;
  const btScalar along = o.dot(axis);
  const btVector3 nearest = axis * std::clamp(along, -halfHeight, halfHeight);
  // Measured from the nearest point of the inner segment, which covers the cylinder and both ends
  // at once.
  if ((o - nearest).length2() <= radius * radius) return;
  btScalar t = BT_LARGE_FLOAT;
  btVector3 normal(0, 1, 0);
  // The side.
  const btVector3 op = o - axis * along, dp = d - axis * d.dot(axis);
  const btScalar a = dp.dot(dp), b = op.dot(dp), c = op.dot(op) - radius * radius;
  const btScalar disc = b * b - a * c;
  // A ray along the axis, or one starting within the endless cylinder but past an end, can meet
  // only the end spheres.
  if (a > SIMD_EPSILON && c > 0 && b < 0 && disc >= 0) {
    const btScalar side = (-b - btSqrt(disc)) / a;
    // Beyond halfHeight the cylinder is not there, and the end spheres decide.
    if (side <= 1 && btFabs(along + side * d.dot(axis)) <= halfHeight) {
      t = side;
      normal = op + dp * side;
    }
  }
  // The ends.
  for (btScalar end : {-halfHeight, halfHeight}) {
    btScalar s = 0;
    if (SphereTime(o, d, axis * end, radius, s) && s < t) {
      t = s;
      normal = o + d * s - axis * end;
    }
  }
  if (t >= best.fraction || t > 1) return;
  best = {t, frame.getBasis() * normal.normalized()};
}

}  // namespace

// `object` matters only to Bullet's own test in the default case; its filters are not looked at
// here.
void ShapeRayTest::Cast(const btCollisionObject& object, const btCollisionShape& shape,
                        const btTransform& frame, const btVector3& from, const btVector3& to,
                        ShapeRayHit& best) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      CastBox(static_cast<const btBoxShape&>(shape), frame, from, to, best);
      return;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      CastCapsule(capsule.getUpAxis(), capsule.getHalfHeight(), capsule.getRadius(), frame, from,
                  to, best);
      return;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btTransform inverse = frame.inverse();
      const btVector3 o = inverse(from), d = inverse(to) - o;
      const btScalar radius = static_cast<const btSphereShape&>(shape).getRadius();
      btScalar t = 0;
      if (SphereTime(o, d, btVector3(0, 0, 0), radius, t) && t < best.fraction) {
        best = {t, frame.getBasis() * (o + d * t).normalized()};
      }
      return;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        Cast(object, *compound.getChildShape(i), frame * compound.getChildTransform(i), from, to,
             best);
      }
      return;
    }
    default: {
      // Any other shape (a mesh): Bullet's own test of this one object.
      btCollisionWorld::ClosestRayResultCallback ray(from, to);
      // Asks for Bullet's GJK cast on convex shapes in place of its default sub-simplex one.
      ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      btTransform start = btTransform::getIdentity(), end = btTransform::getIdentity();
      start.setOrigin(from);
      end.setOrigin(to);
      btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(&object), &shape,
                                      frame, ray);
      if (ray.hasHit() && ray.m_closestHitFraction < best.fraction) {
        best = {ray.m_closestHitFraction, ray.m_hitNormalWorld.normalized()};
      }
      return;
    }
  }
}

// `out` comes back in the broadphase's order, not by distance. The two points must differ, since
// BroadphaseRay divides by the length between them.
void ShapeRayTest::Candidates(const btCollisionWorld& world, const btVector3& from,
                              const btVector3& to, int groups, const btCollisionObject* skip,
                              std::vector<const btCollisionObject*>& out) {
  out.clear();
  Gather gather(BroadphaseRay(from, to), groups, skip, out);
  const_cast<btCollisionWorld&>(world).getBroadphase()->rayTest(from, to, gather);
}

bool ShapeRayTest::Wanted(const btBroadphaseProxy& proxy, int groups,
                          const btCollisionObject* skip) {
  // Both sides must agree: the object's group is among those asked for, and its mask accepts rays.
  return (proxy.m_collisionFilterGroup & groups) && (proxy.m_collisionFilterMask & bf::kRay) &&
         static_cast<const btCollisionObject*>(proxy.m_clientObject) != skip;
}

BroadphaseRay::BroadphaseRay(const btVector3& rayFrom, const btVector3& to) : from(rayFrom) {
  btVector3 dir = to - from;
  length = dir.length();
  dir /= length;
  for (int i = 0; i < 3; ++i) {
    // A zero component gets a huge inverse instead of a division by zero. A ray straight down from
    // y = 0 to y = -4 has length 4, and for y an inverse of -1 and a sign of 1.
    directionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
    signs[i] = directionInverse[i] < 0;
  }
}

bool BroadphaseRay::Crosses(const btDbvtVolume& volume) const {
  // As btDbvt::rayTestInternal tests a node for a ray without thickness.
  const btVector3 bounds[2] = {volume.Mins(), volume.Maxs()};
  btScalar tmin = 1;
  // The limits 0 and `length` are distances, not fractions, because the direction was brought to
  // unit length.
  return btRayAabb2(from, directionInverse, signs, bounds, tmin, 0, length);
}

}  // namespace sb
