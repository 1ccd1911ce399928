#pragma once

#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

namespace sb {

// The broadphase objects whose bounds overlap a box, listed once in the order Bullet's ray walk
// of the broadphase meets them (its moving set, then its still set; each depth first, second
// child first). A ray inside the box then finds its candidates in this short list instead of
// walking both trees, and finds exactly those the walk would, in the walk's order: a node the
// ray enters overlaps the box, so the walk's leaves are the list's leaves that the ray crosses,
// in list order. A vehicle's wheel rays share one list a step.
class BroadphaseRegion {
 public:
  // Lists the objects a query of `groups` other than `skip` looks at whose bounds overlap
  // [lo, hi].
  void Gather(const btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi,
              int groups, const btCollisionObject* skip);
  // Whether the ray from `from` to `to`, with room for rounding, lies inside the box.
  bool Covers(const btVector3& from, const btVector3& to) const;
  // The listed objects whose bounds the ray crosses, as ShapeRayTest::Candidates finds them
  // (for a ray the region covers); `out` is cleared first.
  void Candidates(const btVector3& from, const btVector3& to,
                  std::vector<const btCollisionObject*>& out) const;
  // Forgets the list: nothing is covered until the next Gather.
  void Clear();

  // The room Covers keeps between a ray and the edge of the box: far more than the rounding of
  // any bounds test at the size of a town.
  static constexpr btScalar kMargin = 0.1f;

 private:
  void Walk(const btDbvtNode* root, int groups, const btCollisionObject* skip);

  btVector3 lo_{1, 1, 1}, hi_{0, 0, 0};  // empty until gathered
  std::vector<const btDbvtNode*> leaves_;
  std::vector<const btDbvtNode*> stack_;
};

}  // namespace sb
