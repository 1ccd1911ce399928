/*
 * Collects the tree leaves that overlap a box once, then filters that short list for each ray.
 * Gather sets the box and fills the list; ask Covers before Candidates, which does not check the
 * ray itself. The list points into Bullet's own trees, so gather again after the broadphase
 * changes.
 */
#include "platform/bullet/broadphase_region.h"

#include "platform/bullet/shape_ray_test.h"

namespace sb {

void BroadphaseRegion::Gather(const btDbvtBroadphase& broadphase, const btVector3& lo,
                              const btVector3& hi, int groups, const btCollisionObject* skip) {
  lo_ = lo;
  hi_ = hi;
  leaves_.clear();
  // The order of btDbvtBroadphase::rayTest.
  Walk(broadphase.m_sets[0].m_root, groups, skip);
  Walk(broadphase.m_sets[1].m_root, groups, skip);
}

void BroadphaseRegion::Walk(const btDbvtNode* root, int groups, const btCollisionObject* skip) {
  if (!root) return;
  const btDbvtVolume box = btDbvtVolume::FromMM(lo_, hi_);
  stack_.clear();
  stack_.push_back(root);
  while (!stack_.empty()) {
    const btDbvtNode* node = stack_.back();
    stack_.pop_back();
    if (!Intersect(node->volume, box)) continue;
    if (node->isinternal()) {
      // The second child is taken first, as Bullet's walk takes it.
      stack_.push_back(node->childs[0]);
      stack_.push_back(node->childs[1]);
    } else if (ShapeRayTest::Wanted(*static_cast<const btBroadphaseProxy*>(node->data), groups,
                                    skip)) {
      leaves_.push_back(node);
    }
  }
}

bool BroadphaseRegion::Covers(const btVector3& from, const btVector3& to) const {
  for (int i = 0; i < 3; ++i) {
    // With a margin of 0.1 and a box ending at x = 5, a ray reaching x = 4.95 is not covered,
    // since 5.05 lies outside.
    if (btMin(from[i], to[i]) - kMargin < lo_[i] || btMax(from[i], to[i]) + kMargin > hi_[i])
      return false;
  }
  return true;
}

void BroadphaseRegion::Candidates(const btVector3& from, const btVector3& to,
                                  std::vector<const btCollisionObject*>& out) const {
  out.clear();
  const BroadphaseRay ray(from, to);
  for (const btDbvtNode* leaf : leaves_) {
    if (ray.Crosses(leaf->volume)) {
      out.push_back(static_cast<const btCollisionObject*>(
          static_cast<const btBroadphaseProxy*>(leaf->data)->m_clientObject));
    }
  }
}

void BroadphaseRegion::Clear() {
  // An inside-out box, low corner above high, which no finite ray can fit.
  lo_ = btVector3(1, 1, 1);
  hi_ = btVector3(0, 0, 0);
  leaves_.clear();
}

}  // namespace sb
