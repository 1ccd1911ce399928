#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace sb {

// Where a ray from `from` to `to` first meets a shape: the fraction along it and the normal
// there, in world space.
struct ShapeRayHit {
  btScalar fraction = BT_LARGE_FLOAT;
  btVector3 normal{0, 0, 0};
  bool Closer(const ShapeRayHit& other) const { return fraction < other.fraction; }
};

// Exact ray tests shared by the wheel rays and the physics service's ray queries: the
// broadphase names the objects whose bounds the ray crosses, and each box, capsule or sphere
// among them is met analytically (a mesh by Bullet's own ray test), so a ray sees the same
// ground to the millimetre whatever the size of the box under it, at a fraction of the cost of
// Bullet's iterative convex test. A ray that starts inside a shape does not hit it.
class ShapeRayTest {
 public:
  // Objects whose bounds the ray crosses, whose group is in `groups` and whose mask takes rays,
  // other than `skip`.
  static std::vector<const btCollisionObject*> Candidates(const btCollisionWorld& world,
                                                          const btVector3& from,
                                                          const btVector3& to, int groups,
                                                          const btCollisionObject* skip);
  // Meets `shape` placed at `frame`; `best` changes only for a hit nearer than it (a compound:
  // the nearest of its children).
  static void Cast(const btCollisionObject& object, const btCollisionShape& shape,
                   const btTransform& frame, const btVector3& from, const btVector3& to,
                   ShapeRayHit& best);
};

}  // namespace sb
