#pragma once

#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace sb {

// Bullet's island manager, visiting only the bodies that take part in islands. Its own loops
// visit every collision object twice a step to give the static ones the same fixed marks
// (island -1, no companion), which for the town's thousands of still blocks cost more than
// the islands themselves. Our static objects are never anything but static, so those marks,
// set when they were made, never change; the moving bodies are numbered exactly as Bullet
// numbers them, in the order of the world's object array.
class MovingIslandManager : public btSimulationIslandManager {
 public:
  explicit MovingIslandManager(const btAlignedObjectArray<btRigidBody*>& nonStaticBodies)
      : nonStatic_(nonStaticBodies) {}

  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
  void storeIslandActivationState(btCollisionWorld* world) override;

 private:
  // The bodies that merge islands (dynamic ones), in the world's array order.
  void CollectDynamic();

  const btAlignedObjectArray<btRigidBody*>& nonStatic_;
  std::vector<btRigidBody*> dynamic_;
};

}  // namespace sb
