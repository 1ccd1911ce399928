// The wheel rays' exact test against Bullet's own ray test, shape by shape.
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/bullet/bullet_filter.h"
#include "platform/bullet/bullet_wheel_raycaster.h"
#include "platform/engine/random.h"

namespace sb {
namespace {

namespace bf = bullet_filter;

class WheelRaycaster : public testing::Test {
 protected:
  // Makes a body of mass 0, which Bullet treats as static, whatever group it is put in. The body
  // keeps a raw pointer to the shape; moving the unique_ptr into shapes does not change that
  // address.
  btRigidBody& Add(std::unique_ptr<btCollisionShape> shape, const btTransform& pose,
                   int group = bf::kStaticSolid) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(pose);
    world.addRigidBody(body.get(), group, bf::kStaticMask);
    shapes.push_back(std::move(shape));
    bodies.push_back(std::move(body));
    return *bodies.back();
  }
  // What Bullet's own ray test says about the same ray: close, though off by up to a few
  // centimetres on curved shapes and at edges.
  btCollisionWorld::ClosestRayResultCallback Reference(const btVector3& from, const btVector3& to) {
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    // Group and mask limit the reference to solid shapes, so triggers are left out of it.
    ray.m_collisionFilterGroup = bf::kRay;
    ray.m_collisionFilterMask = bf::kStaticSolid | bf::kBodySolid;
    world.rayTest(from, to, ray);
    return ray;
  }
  // Bullet's world keeps raw pointers to its bodies, and members are destroyed in reverse order,
  // bodies first. They have to be taken out while both still exist.
  void TearDown() override {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }

  // The order of these members matters: the world is built from pointers to the four before it,
  // and they must outlive it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// Takes the position first and the turn as an option, the reverse of btTransform's own argument
// order.
btTransform Pose(const btVector3& at, const btQuaternion& turn = btQuaternion::getIdentity()) {
  return btTransform(turn, at);
}

TEST_F(WheelRaycaster, MeetsBoxesCapsulesSpheresAndCompoundsWhereBulletDoes) {
  // Three numbers make a btQuaternion from yaw, pitch and roll in radians, so this box is turned
  // 0.3 about Y and 0.1 about X. Box sizes are half extents.
  Add(std::make_unique<btBoxShape>(btVector3(2, 0.5f, 3)), Pose({0, 0, 0}, {0.3f, 0.1f, 0}));
  Add(std::make_unique<btCapsuleShapeX>(0.4f, 2.0f), Pose({6, 1, 0}, {0, 0, 0.4f}));
  Add(std::make_unique<btSphereShape>(0.8f), Pose({-6, 1, 0}));
  auto compound = std::make_unique<btCompoundShape>();
  // Child shapes go into the fixture's list as well, since a btCompoundShape does not own its
  // children.
  shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 0.2f, 0.5f)));
  compound->addChildShape(Pose({0, 0, -1}), shapes.back().get());
  shapes.push_back(std::make_unique<btCapsuleShape>(0.3f, 1.0f));
  compound->addChildShape(Pose({0, 0.5f, 1}, {0.5f, 0, 0}), shapes.back().get());
  Add(std::move(compound), Pose({0, 1, 8}, {0.2f, 0, 0}), bf::kBodySolid);
  // Parked at y = 20, above the rays' start at y = 4, so that the chassis plays no part in the
  // comparison.
  btRigidBody& chassis = Add(std::make_unique<btBoxShape>(btVector3(1, 1, 1)), Pose({0, 20, 0}));

  BulletWheelRaycaster caster(world, chassis);
  Random random;
  // A fixed seed gives the same rays on each run, so a reported ray number can be found again.
  random.Seed(7);
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    const btVector3 from(random.Range(-9.0f, 9.0f), 4, random.Range(-5.0f, 12.0f));
    const btVector3 to = from + btVector3(random.Range(-2.0f, 2.0f), -6, random.Range(-2.0f, 2.0f));
    btVehicleRaycaster::btVehicleRaycasterResult result;
    const void* hit = caster.castRay(from, to, result);
    const auto reference = Reference(from, to);
    ASSERT_EQ(hit != nullptr, reference.hasHit()) << "ray " << i;
    if (!hit) continue;
    ++hits;
    EXPECT_EQ(hit, reference.m_collisionObject) << "ray " << i;
    // The rays drop 6 m, so a fraction times 6 is a height, and the two may differ by 5 cm.
    EXPECT_NEAR(result.m_distFraction * 6, reference.m_closestHitFraction * 6, 0.05f) << i;
    // A dot product above 0.95 keeps the two normals within about 18 degrees.
    EXPECT_GT(result.m_hitNormalInWorld.dot(reference.m_hitNormalWorld.normalized()), 0.95f) << i;
  }
  EXPECT_GT(hits, 150) << "the rays should meet the shapes often";
}

TEST_F(WheelRaycaster, IsExactOnALongSlabAndLooksThroughTriggersAndItsOwnChassis) {
  Add(std::make_unique<btBoxShape>(btVector3(500, 0.5f, 2000)), Pose({0, -0.5f, 0}));
  Add(std::make_unique<btBoxShape>(btVector3(3, 3, 3)), Pose({300, 0, 1500}), bf::kStaticTrigger);
  // The chassis spans y from 0.2 to 2.2 and the trigger from -3 to 3, so the first ray, from y =
  // 1, starts inside both and must still find the slab's top at y = 0.
  btRigidBody& chassis = Add(std::make_unique<btBoxShape>(btVector3(2, 1, 6)),
                             Pose({300, 1.2f, 1500}), bf::kBodySolid);
  BulletWheelRaycaster caster(world, chassis);
  for (const btVector3 from : {btVector3(300, 1.0f, 1500), btVector3(-420.3f, 0.7f, 1999),
                               btVector3(0.001f, 2.5f, -1234.5f)}) {
    btVehicleRaycaster::btVehicleRaycasterResult result;
    const btVector3 to = from - btVector3(0, 3, 0);
    ASSERT_NE(caster.castRay(from, to, result), nullptr);
    EXPECT_NEAR(result.m_hitPointInWorld.y(), 0, 1e-5f) << from.x();
    EXPECT_NEAR(result.m_hitNormalInWorld.y(), 1, 1e-6f);
  }
}

}  // namespace
}  // namespace sb
