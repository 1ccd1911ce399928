#pragma once

#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace sb {

// Bullet's dynamics world with its per-step loops over every collision object cut down to the
// objects they act on. Bullet visits each object of the world up to four times a step (bounds,
// kinematic velocities and twice for islands) although only moving bodies and triggers are ever
// touched: with the town's thousands of still blocks those loops were a tenth of a run. Static
// solids sleep from the moment they are added (Bullet's rule), are never woken (a static object
// ignores `activate`) and are moved only by the physics service, which refreshes their bounds
// itself; so the objects visited here, in the world's array order as before, are the moving
// bodies and the always-awake triggers, and every step does exactly what Bullet's would.
class BulletStepWorld : public btDiscreteDynamicsWorld {
 public:
  BulletStepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                  btConstraintSolver* solver, btCollisionConfiguration* config);

  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void updateAabbs() override;
  // Hides the base class's (not virtual): every refresh of ours goes through here.
  void updateSingleAabb(btCollisionObject* object);
  // A kinematic object was placed: its velocity is worked out again at the next step. Bullet
  // works out every kinematic body's velocity each step from its last two poses; ours are placed
  // with both poses equal, so the answer changes only when the pose does.
  void KinematicPlaced(btCollisionObject* object) { placed_.push_back(object); }
  // Steps begun so far, and whether one is under way: what is looked up inside a step (the
  // broadphase round a vehicle's wheels) holds until the step is over.
  std::uint64_t StepCount() const { return stepCount_; }
  bool InStep() const { return inStep_; }

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void internalSingleStepSimulation(btScalar timeStep) override;

 private:
  // The awake objects a step must look at, in the world's array order.
  const std::vector<btCollisionObject*>& Awake();
  void KeepBounds(btCollisionObject* object);

  std::vector<btCollisionObject*> triggers_;  // static-flagged objects without contact response
  std::vector<btCollisionObject*> awake_;
  std::vector<btCollisionObject*> placed_;     // kinematic objects to save at the next step
  std::vector<btCollisionObject*> boundsDue_;  // still triggers not refreshed since added
  std::uint64_t stepCount_ = 0;
  bool inStep_ = false;
};

}  // namespace sb
