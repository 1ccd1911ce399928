#pragma once

#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

namespace sb {

// Where a ray from `from` to `to` first meets a shape: the fraction along it and the normal
// there, in world space.
struct ShapeRayHit {
  btScalar fraction = BT_LARGE_FLOAT;
  btVector3 normal{0, 0, 0};
  bool Closer(const ShapeRayHit& other) const { return fraction < other.fraction; }
};

// A ray as Bullet's broadphase walks it: from where, the inverse of its unit direction, the signs
// of that and its length. Every test of a bounding volume against the ray, ours or Bullet's, is
// made with these same numbers, so all of them agree to the last bit on what the ray crosses.
struct BroadphaseRay {
  BroadphaseRay(const btVector3& from, const btVector3& to);
  // Whether Bullet's ray walk enters `volume` (its test of a tree node, made the same way).
  bool Crosses(const btDbvtVolume& volume) const;

  btVector3 from;
  btVector3 directionInverse;
  unsigned int signs[3];
  btScalar length;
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
  // `out` is cleared first.
  static void Candidates(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                         int groups, const btCollisionObject* skip,
                         std::vector<const btCollisionObject*>& out);
  // Whether the broadphase object `proxy` is one a query of `groups` other than `skip` looks at.
  static bool Wanted(const btBroadphaseProxy& proxy, int groups, const btCollisionObject* skip);
  // Meets `shape` placed at `frame`; `best` changes only for a hit nearer than it (a compound:
  // the nearest of its children).
  static void Cast(const btCollisionObject& object, const btCollisionShape& shape,
                   const btTransform& frame, const btVector3& from, const btVector3& to,
                   ShapeRayHit& best);
};

}  // namespace sb
