/*
 * Numbers the dynamic bodies from 0, lets Bullet merge those that touch, and writes each island's
 * number back to its bodies. updateActivationState must run first in a step, since
 * storeIslandActivationState goes through the same dynamic_ list by the same indices.
 */
#include "platform/bullet/moving_island_manager.h"

#include <algorithm>

namespace sb {

void MovingIslandManager::CollectDynamic() {
  dynamic_.clear();
  for (int i = 0; i < nonStatic_.size(); ++i) {
    btRigidBody* body = nonStatic_[i];
    if (body->isStaticOrKinematicObject()) {
      // Kinematic bodies get the marks Bullet gives every static or kinematic object.
      body->setCompanionId(-1);
      body->setHitFraction(1);
      continue;
    }
    dynamic_.push_back(body);
  }
  std::sort(dynamic_.begin(), dynamic_.end(), [](const btRigidBody* a, const btRigidBody* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
  });
}

void MovingIslandManager::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  CollectDynamic();
  int index = 0;
  for (btRigidBody* body : dynamic_) {
    body->setIslandTag(index++);
    body->setCompanionId(-1);
    body->setHitFraction(1);
  }
  initUnionFind(index);
  findUnions(dispatcher, world);
}

void MovingIslandManager::storeIslandActivationState(btCollisionWorld* /*world*/) {
  int index = 0;
  for (btRigidBody* body : dynamic_) {
    body->setIslandTag(getUnionFind().find(index));
    // The size field now carries the body's place in the world array, by which Bullet's
    // buildIslands finds it: bodies at places 4 and 9 have indices 0 and 1.
    getUnionFind().getElement(index).m_sz = body->getWorldArrayIndex();
    body->setCompanionId(-1);
    ++index;
  }
  for (int i = 0; i < nonStatic_.size(); ++i) {
    btRigidBody* body = nonStatic_[i];
    if (!body->isStaticOrKinematicObject()) continue;
    body->setIslandTag(-1);
    body->setCompanionId(-2);
  }
}

}  // namespace sb
