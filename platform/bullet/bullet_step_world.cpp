#include "platform/bullet/bullet_step_world.h"

#include <algorithm>
#include <new>

#include "platform/bullet/moving_island_manager.h"

namespace sb {

BulletStepWorld::BulletStepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                 btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // The base class made its island manager this way and frees it the same way (its destructor
  // is virtual).
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  void* memory = btAlignedAlloc(sizeof(MovingIslandManager), 16);
  m_islandManager = new (memory) MovingIslandManager(m_nonStaticRigidBodies);
}

void BulletStepWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  if (body->isStaticObject() && !body->hasContactResponse()) {
    triggers_.push_back(body);
    // Its bounds as made with the object lack the contact margin the first refresh adds.
    if (!body->isKinematicObject()) boundsDue_.push_back(body);
  }
  if (body->isKinematicObject()) placed_.push_back(body);
}

void BulletStepWorld::removeRigidBody(btRigidBody* body) {
  std::erase(triggers_, body);
  std::erase(placed_, body);
  std::erase(boundsDue_, body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void BulletStepWorld::updateSingleAabb(btCollisionObject* object) {
  btDiscreteDynamicsWorld::updateSingleAabb(object);
  std::erase(boundsDue_, object);
}

void BulletStepWorld::KeepBounds(btCollisionObject* object) {
  // What updateSingleAabb would do for an object whose pose and shape are as at its last
  // refresh: give the broadphase the bounds it was given then.
  btBroadphaseProxy* proxy = object->getBroadphaseHandle();
  const btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
  getBroadphase()->setAabb(proxy, lo, hi, getDispatcher());
}

const std::vector<btCollisionObject*>& BulletStepWorld::Awake() {
  awake_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    if (m_nonStaticRigidBodies[i]->isActive()) awake_.push_back(m_nonStaticRigidBodies[i]);
  }
  for (btCollisionObject* o : triggers_) {
    if (o->isActive()) awake_.push_back(o);
  }
  std::sort(awake_.begin(), awake_.end(),
            [](const btCollisionObject* a, const btCollisionObject* b) {
              return a->getWorldArrayIndex() < b->getWorldArrayIndex();
            });
  return awake_;
}

void BulletStepWorld::updateAabbs() {
  if (m_forceUpdateAllAabbs) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  for (btCollisionObject* o : Awake()) {
    // A still trigger is moved only by the physics service, which refreshes its bounds as it
    // does (updateSingleAabb), so what Bullet would work out again is what it has.
    if (o->isStaticObject() && !o->isKinematicObject() && !o->hasContactResponse() &&
        std::find(boundsDue_.begin(), boundsDue_.end(), o) == boundsDue_.end()) {
      KeepBounds(o);
    } else {
      updateSingleAabb(o);
    }
  }
}

void BulletStepWorld::internalSingleStepSimulation(btScalar timeStep) {
  ++stepCount_;
  inStep_ = true;
  btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
  inStep_ = false;
}

void BulletStepWorld::saveKinematicState(btScalar timeStep) {
  // Only the kinematic objects placed since the last step: for the others Bullet would work out
  // again the velocity it worked out then, from the same two equal poses. Each body's own state
  // only, so the order does not matter.
  std::sort(placed_.begin(), placed_.end());
  placed_.erase(std::unique(placed_.begin(), placed_.end()), placed_.end());
  for (btCollisionObject* o : placed_) {
    btRigidBody* body = btRigidBody::upcast(o);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(timeStep);
  }
  placed_.clear();
}

}  // namespace sb
