// The broadphase round a vehicle's wheels, looked at once a step: each ray inside it must get
// the very candidates, in the very order, of a walk of its own.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/bullet/broadphase_region.h"
#include "platform/bullet/bullet_filter.h"
#include "platform/bullet/bullet_step_world.h"
#include "platform/bullet/bullet_wheel_raycaster.h"
#include "platform/bullet/shape_ray_test.h"
#include "platform/engine/random.h"

namespace sb {
namespace {

namespace bf = bullet_filter;

// A world stepped as the physics service steps it, with blocks scattered from one seed.
struct Scene {
  explicit Scene(unsigned seed) {
    random.Seed(seed);
    world.setForceUpdateAllAabbs(false);
  }
  ~Scene() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  btRigidBody& Add(const btVector3& half, const btTransform& pose, float mass = 0,
                   int group = bf::kStaticSolid) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(pose);
    world.addRigidBody(body.get(), group, mass > 0 ? bf::kEverything : bf::kStaticMask);
    bodies.push_back(std::move(body));
    return *bodies.back();
  }
  btTransform Anywhere(float reach, float low, float high) {
    return btTransform(
        btQuaternion(random.Range(-1.0f, 1.0f), 0, 0),
        {random.Range(-reach, reach), random.Range(low, high), random.Range(-reach, reach)});
  }

  Random random;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  BulletStepWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

TEST(BroadphaseRegion, GivesEachRayInsideTheCandidatesAndOrderOfItsOwnWalk) {
  Scene scene(3);
  // Overlapping blocks of many sizes and some triggers, half of them settled into the
  // broadphase's still set and half only just added (so still in its moving set).
  for (int i = 0; i < 300; ++i) {
    const btVector3 half(scene.random.Range(0.2f, 6.0f), scene.random.Range(0.1f, 2.0f),
                         scene.random.Range(0.2f, 6.0f));
    scene.Add(half, scene.Anywhere(30, -2, 1), 0,
              i % 7 == 0 ? bf::kStaticTrigger : bf::kStaticSolid);
    if (i == 150) {
      for (int s = 0; s < 4; ++s) scene.world.stepSimulation(0.02f, 0);
    }
  }
  ASSERT_GT(scene.broadphase.m_sets[0].m_leaves, 100);
  ASSERT_GT(scene.broadphase.m_sets[1].m_leaves, 100);
  const btCollisionObject* skip = scene.bodies[5].get();
  BroadphaseRegion region;
  std::vector<const btCollisionObject*> shared, own;
  int rays = 0, several = 0;
  for (int r = 0; r < 40; ++r) {
    const btVector3 centre = scene.Anywhere(30, 0, 0).getOrigin();
    const btVector3 reach(scene.random.Range(0.5f, 8.0f), scene.random.Range(0.5f, 2.0f),
                          scene.random.Range(0.5f, 8.0f));
    region.Gather(scene.broadphase, centre - reach, centre + reach, bf::kSolids, skip);
    auto inside = [&] {
      return centre + btVector3(scene.random.Range(-1.0f, 1.0f) * reach.x(),
                                scene.random.Range(-1.0f, 1.0f) * reach.y(),
                                scene.random.Range(-1.0f, 1.0f) * reach.z());
    };
    for (int i = 0; i < 20; ++i) {
      const btVector3 from = inside(), to = inside();
      if (!region.Covers(from, to)) continue;
      ++rays;
      region.Candidates(from, to, shared);
      ShapeRayTest::Candidates(scene.world, from, to, bf::kSolids, skip, own);
      ASSERT_EQ(shared, own) << "region " << r << " ray " << i;
      several += own.size() > 1;
    }
  }
  EXPECT_GT(rays, 300);
  EXPECT_GT(several, 50) << "the scene should give rays several candidates to order";
}

TEST(BroadphaseRegion, CoversOnlyRaysWellInsideAndNothingOnceCleared) {
  Scene scene(1);
  BroadphaseRegion region;
  EXPECT_FALSE(region.Covers({0, 0, 0}, {0, -1, 0})) << "nothing before a gather";
  region.Gather(scene.broadphase, {-2, -2, -2}, {2, 2, 2}, bf::kSolids, nullptr);
  EXPECT_TRUE(region.Covers({1, 1, 1}, {-1, -1, -1}));
  EXPECT_FALSE(region.Covers({1, 1, 1}, {1, -1.95f, 1})) << "too close to the edge";
  EXPECT_FALSE(region.Covers({1, 1, 1}, {1, 1, 3}));
  region.Clear();
  EXPECT_FALSE(region.Covers({1, 1, 1}, {-1, -1, -1}));
}

// The chassis's path over a field of low blocks, its wheel rays sharing one look at the
// broadphase a step or each walking it.
std::vector<btTransform> Drive(bool share) {
  Scene scene(11);
  scene.Add({200, 0.5f, 200}, btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
  for (int i = 0; i < 120; ++i) {
    const btVector3 half(scene.random.Range(0.5f, 3.0f), scene.random.Range(0.05f, 0.3f),
                         scene.random.Range(0.5f, 3.0f));
    btTransform pose = scene.Anywhere(40, 0, 0);
    pose.getOrigin() += btVector3(0, 0, 30);
    scene.Add(half, pose);
  }
  btRigidBody& chassis =
      scene.Add({1, 0.5f, 2.5f}, btTransform::getIdentity(), 800, bf::kBodySolid);
  chassis.getWorldTransform().setOrigin({0, 1.0f, 0});
  chassis.setActivationState(DISABLE_DEACTIVATION);
  btRaycastVehicle::btVehicleTuning tuning;
  BulletWheelRaycaster caster(scene.world, chassis);
  btRaycastVehicle vehicle(tuning, &chassis, &caster);
  vehicle.setCoordinateSystem(0, 1, 2);
  for (const btVector3& w : {btVector3(-1, -0.3f, 2), btVector3(1, -0.3f, 2),
                             btVector3(-1, -0.3f, -2), btVector3(1, -0.3f, -2)}) {
    vehicle.addWheel(w, {0, -1, 0}, {-1, 0, 0}, 0.6f, 0.4f, tuning, w.z() > 0);
  }
  for (int i = 0; i < 4; ++i) vehicle.applyEngineForce(1500, i);
  if (share) caster.ShareWalks(vehicle, scene.world);
  scene.world.addVehicle(&vehicle);
  std::vector<btTransform> poses;
  for (int s = 0; s < 400; ++s) {
    for (int i = 0; i < 2; ++i) vehicle.setSteeringValue(0.3f * std::sin(0.02f * s), i);
    scene.world.stepSimulation(0.02f, 0);
    poses.push_back(chassis.getWorldTransform());
  }
  scene.world.removeVehicle(&vehicle);
  return poses;
}

TEST(BroadphaseRegion, AVehicleSharingItsWheelsWalksDrivesExactlyAsOneWalkingEach) {
  const std::vector<btTransform> walking = Drive(false), sharing = Drive(true);
  ASSERT_EQ(walking.size(), sharing.size());
  for (std::size_t s = 0; s < walking.size(); ++s) {
    ASSERT_TRUE(walking[s] == sharing[s]) << "step " << s;
  }
  EXPECT_GT(walking.back().getOrigin().distance(walking.front().getOrigin()), 20)
      << "the vehicle should have driven over the blocks";
}

}  // namespace
}  // namespace sb
