/*
 * Checks the Bullet-backed Physics service with whole scenes: the tests build objects with
 * colliders and bodies, advance the world by fixed steps, then compare positions, trigger logs and
 * ray hits with values that can be worked out by hand. The fixture holds the world, and its
 * helpers create boxes, attach bodies and run frames. Overlaps reach the tests mainly through a
 * logging component that writes into a vector owned by the test. Changes to colliders and
 * transforms are mostly followed by a step, since that is when physics picks them up. The last
 * test runs one scene in two separate worlds and compares the results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/bullet/bullet_physics.h"
#include "platform/engine/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"

namespace sb {
namespace {

// Writes "<event> <other object>" for every trigger callback it hears.
class TriggerLog : public Component {
 public:
  explicit TriggerLog(std::vector<std::string>& log) : log_(log) {}
  void OnTriggerEnter(Collider& other) override {
    log_.push_back("Enter " + other.Object().Name());
  }
  void OnTriggerStay(Collider& other) override { log_.push_back("Stay " + other.Object().Name()); }
  void OnTriggerExit(Collider& other) override { log_.push_back("Exit " + other.Object().Name()); }

 private:
  // Not owned. Two logs may share one vector, which is how a test sees the order in which both
  // sides of an overlap are called.
  std::vector<std::string>& log_;
};

class PhysicsTest : public ::testing::Test {
 protected:
  // The world's services take ownership of the BulletPhysics object; the fixture keeps a plain
  // pointer that is good for as long as the world lives.
  PhysicsTest() { physics = &world.Services().Add<Physics>(std::make_unique<BulletPhysics>()); }

  // Position is the centre, so a box of height 1 at y = -0.5 has its top at y = 0. Without a later
  // call to Body the box has no Rigidbody and counts as static geometry.
  GameObject& Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
    World::BuildScope scope(world);
    GameObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(position);
    auto& box = o.AddComponent<BoxCollider>();
    box.Size = size;
    box.IsTrigger = trigger;
    return o;
  }
  // Adds the body in a build scope of its own, after the object and its collider exist. Mass and
  // velocity are set by callers on the returned reference, when that scope has already closed.
  Rigidbody& Body(GameObject& o, bool kinematic = false, bool gravity = true) {
    World::BuildScope scope(world);
    auto& rb = o.AddComponent<Rigidbody>();
    rb.IsKinematic = kinematic;
    rb.UseGravity = gravity;
    return rb;
  }
  // Each frame is one fixed delta long, so n frames stand for n physics steps. At 0.02 s a step,
  // 50 of them make one second.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Frame(Time::kFixedDeltaTime);
  }

  World world;
  Physics* physics = nullptr;
};

// The ground's top is at y = 0, so a crate 1 m high rests with its centre at 0.5. The 150 steps
// are 3 s, while a fall of 2.5 m takes about 0.7 s under earth gravity, which leaves time to
// settle before the speed is checked.
TEST_F(PhysicsTest, DynamicBoxFallsAndRestsOnStaticGround) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
  Body(crate).Mass = 10;
  Steps(150);
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(crate.GetComponent<Rigidbody>()->Velocity().Magnitude(), 0, 0.05f);
}

// The stop covers z from 4 to 6 and the bus reaches 0.5 m either way, so they overlap while the
// bus centre is between 3.5 and 6.5. That is 3 m, or about 15 stays. Sixty steps carry the bus 12
// m, well past the far side.
TEST_F(PhysicsTest, TriggerSequenceForABodyPassingThrough) {
  std::vector<std::string> log;
  GameObject& volume = Box("Stop", {0, 0, 5}, {2, 2, 2}, true);
  volume.AddComponent<TriggerLog>(log);
  GameObject& bus = Box("Bus", {0, 0, 0}, {1, 1, 1});
  Body(bus, false, false).SetVelocity({0, 0, 10});  // 0.2 m per step
  bus.AddComponent<TriggerLog>(log);
  Steps(60);
  // An ASSERT, because the indexing below would read past the end of a shorter log.
  ASSERT_GE(log.size(), 6u);
  // Both sides hear every event; the stop (created first) hears first.
  EXPECT_EQ(log[0], "Enter Bus");
  EXPECT_EQ(log[1], "Enter Stop");
  EXPECT_EQ(log[2], "Stay Bus");
  EXPECT_EQ(log[3], "Stay Stop");
  const auto stays = std::count(log.begin(), log.end(), "Stay Bus");
  EXPECT_GE(stays, 12);  // about 3 m of overlap at 0.2 m per step
  EXPECT_LE(stays, 17);
  EXPECT_EQ(log[log.size() - 2], "Exit Bus");
  EXPECT_EQ(log.back(), "Exit Stop");
  // One Enter for the whole passage: the overlap must not be lost and found again between steps.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Enter Bus"), 1);
}

TEST_F(PhysicsTest, ExitWhenColliderDisabledOrObjectDeactivatedWhileInside) {
  // Both ways of removing the trigger run in the same world, so each round has to clear away its
  // own objects at the end.
  for (const bool deactivate : {false, true}) {
    std::vector<std::string> log;
    GameObject& volume = Box("Stop", {0, 0, 0}, {4, 4, 4}, true);
    GameObject& bus = Box("Bus", {0, 0, 0}, {1, 1, 1});
    Body(bus, true);
    bus.AddComponent<TriggerLog>(log);
    Steps(3);
    // Enter and the first Stay come in the same step, so three steps give one Enter and three
    // Stays.
    EXPECT_EQ(log, (std::vector<std::string>{"Enter Stop", "Stay Stop", "Stay Stop", "Stay Stop"}));
    log.clear();
    if (deactivate) {
      volume.SetActive(false);
    } else {
      volume.GetComponent<BoxCollider>()->SetEnabled(false);
    }
    // No step was run since the log was cleared: the Exit has to arrive during the disabling call
    // itself.
    EXPECT_EQ(log, (std::vector<std::string>{"Exit Stop"})) << "deactivate=" << deactivate;
    Steps(3);
    EXPECT_EQ(log.size(), 1u);
    // Back on: a fresh overlap.
    if (deactivate) {
      volume.SetActive(true);
    } else {
      volume.GetComponent<BoxCollider>()->SetEnabled(true);
    }
    Steps(1);
    // The log was not cleared after the Exit, so that entry still comes first; the single step
    // adds an Enter and a Stay.
    EXPECT_EQ(log, (std::vector<std::string>{"Exit Stop", "Enter Stop", "Stay Stop"}));
    world.Destroy(volume);
    world.Destroy(bus);
    // Destroyed objects go at the end of a frame, so one has to pass before the next round puts
    // new boxes in the same place.
    Steps(1);
  }
}

TEST_F(PhysicsTest, DestroyingAnObjectInsideATriggerEndsTheOverlap) {
  std::vector<std::string> log;
  Box("Coin", {0, 0, 0}, {1, 1, 1}, true).AddComponent<TriggerLog>(log);
  GameObject& bus = Box("Bus", {0, 0, 0}, {1, 1, 1});
  Body(bus, true);
  Steps(1);
  world.Destroy(bus);  // at the end of the frame, after its step
  // Drops the Enter and Stay of the first step, so that only what follows the Destroy call is
  // compared.
  log.clear();
  Steps(1);
  // The bus still takes part in the step of the frame that removes it, hence one more Stay before
  // the Exit.
  EXPECT_EQ(log, (std::vector<std::string>{"Stay Bus", "Exit Bus"}));
  Steps(1);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(PhysicsTest, DisablingATriggerFromItsOwnStayCallback) {
  // As a stop does when its bar is full.
  struct DisableOnStay : Component {
    int exits = 0;
    // The component sits on the bus, so other is the stop's collider: it is switched off while the
    // Stay for that very pair is being delivered.
    void OnTriggerStay(Collider& other) override { other.SetEnabled(false); }
    void OnTriggerExit(Collider&) override { ++exits; }
  };
  Box("Stop", {0, 0, 0}, {4, 4, 4}, true);
  GameObject& bus = Box("Bus", {0, 0, 0}, {1, 1, 1});
  Body(bus, true);
  auto& c = bus.AddComponent<DisableOnStay>();
  // The first step already brings a Stay and so switches the trigger off; the other four would
  // show a repeated Exit.
  Steps(5);
  EXPECT_EQ(c.exits, 1);
}

// The two boxes overlap, but neither has a Rigidbody, and a pair without a body on either side
// raises no events.
TEST_F(PhysicsTest, StaticGeometryDoesNotTriggerStaticGeometry) {
  std::vector<std::string> log;
  Box("Stop", {0, 0, 0}, {4, 4, 4}, true).AddComponent<TriggerLog>(log);
  Box("Ground", {0, 0, 0}, {10, 1, 10});
  Steps(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, TriggerOnMovingBodyMeetsTriggerAndCollidersOfChildren) {
  std::vector<std::string> log;
  Box("Coin", {0, 0, 0}, {1, 1, 1}, true);
  {
    // The bus's collider sits on a child object; the body's object hears too.
    World::BuildScope scope(world);
    GameObject& bus = world.CreateObject("Bus");
    GameObject& shell = world.CreateObject("Shell", &bus);
    shell.AddComponent<BoxCollider>().Size = {1, 1, 1};
    bus.AddComponent<Rigidbody>().IsKinematic = true;
    bus.AddComponent<TriggerLog>(log);
  }
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Enter Coin", "Stay Coin"}));
}

// The seat starts as static geometry and joins the bus through SetParent alone. At 5 m/s, ten
// steps of 0.02 s carry both from x = 0 to x = 1, while the seat keeps its offset of 3 m in z.
TEST_F(PhysicsTest, AColliderMovedUnderABodyRidesWithIt) {
  GameObject& bus = Box("Bus", {0, 0, 0}, {1, 1, 1});
  Rigidbody& rb = Body(bus, false, false);
  GameObject& seat = Box("Seat", {0, 0, 3}, {1, 1, 1});
  Steps(1);
  seat.SetParent(&bus);
  rb.SetVelocity({5, 0, 0});
  Steps(10);
  // The seat is part of the bus now: a ray along its old place misses, one along the new hits.
  EXPECT_FALSE(physics->Raycast({0, 0, -10}, {0, 0, 1}, 20));
  // Looks down at x = 1, z = 3. The bus's own box ends at z = 0.5, so only the seat can be met
  // here.
  auto hit = physics->Raycast({1, 5, 3}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->HitCollider->Object().Name(), "Seat");

  // Taken off again, it stays where it was left while the bus drives on.
  seat.SetParent(nullptr);
  const Vector3 left = seat.GetTransform().Position();
  Steps(10);
  // Ten more steps add about 1 m, so the bus is near x = 2 and a ray down at its new x passes the
  // seat, which ends at x = 1.5.
  EXPECT_GT(bus.GetTransform().Position().x, left.x + 0.5f);
  hit = physics->Raycast({left.x, 5, left.z}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->HitCollider->Object().Name(), "Seat");
  EXPECT_FALSE(physics->Raycast({bus.GetTransform().Position().x, 5, 3}, {0, -1, 0}, 10))
      << "the bus no longer carries the seat";
}

// No step is run before the rays, so freshly built colliders must be visible to them at once. The
// mark's near face is at z = 5 - 0.5 = 4.5, and the normal points back towards the ray's origin.
TEST_F(PhysicsTest, RaycastHitsTriggersNearestFirst) {
  Box("Mark", {0, 0, 5}, {1, 1, 1}, true).SetTag("FL");
  Box("Wall", {0, 0, 10}, {1, 1, 1});
  auto hit = physics->Raycast({0, 0, 0}, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->HitCollider->Object().Tag(), "FL");
  EXPECT_NEAR(hit->Distance, 4.5f, 0.05f);
  EXPECT_NEAR(hit->Normal.z, -1, 1e-3f);
  // This direction has length 2, so the call also covers one that is not normalised. Hits are
  // sorted by distance, with the wall at 9.5 m second.
  auto all = physics->RaycastAll({0, 0, 0}, {0, 0, 2}, 20);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].HitCollider->Object().Name(), "Wall");
  EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}, 4));   // too short
  EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 1, 0}, 20));  // wrong way
  EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 0}, 20));  // no direction
  // A ray that starts inside a collider (a sensor inside the bus) looks out of it.
  auto fromInside = physics->Raycast({0, 0, 10}, {0, 0, -1}, 20);
  ASSERT_TRUE(fromInside);
  EXPECT_EQ(fromInside->HitCollider->Object().Name(), "Mark");
}

// Each collider of a moving body is its own hit, a capsule is met on its rounded side, and a
// ray down onto a long slab finds its top exactly, far from its centre.
TEST_F(PhysicsTest, RaycastAllNamesEachPartOfABodyAndIsExactOnALongSlab) {
  Box("Slab", {0, -0.5f, 0}, {2000, 1, 40});
  GameObject& van = Box("Van", {0, 1, 10}, {2, 1, 4});
  GameObject& roof = Box("Roof", {0, 2, 10}, {1, 0.2f, 1});
  // Parented before the body is added, so the van's body takes in two boxes, and a ray still has
  // to tell them apart.
  roof.SetParent(&van);
  Body(van, true, false);
  {
    World::BuildScope scope(world);
    GameObject& post = world.CreateObject("Post");
    post.GetTransform().SetPosition({5, 1, 10});
    post.AddComponent<CapsuleCollider>().Radius = 0.5f;
  }
  Steps(1);
  // Tops seen from y = 5: the roof's at 2.1 gives 2.9 m, the van's at 1.5 gives 3.5 m, and the
  // slab's at 0 comes last.
  const auto down = physics->RaycastAll({0, 5, 10}, {0, -1, 0}, 10);
  ASSERT_EQ(down.size(), 3u);
  EXPECT_EQ(down[0].HitCollider->Object().Name(), "Roof");
  EXPECT_NEAR(down[0].Distance, 2.9f, 1e-4f);
  EXPECT_EQ(down[1].HitCollider->Object().Name(), "Van");
  EXPECT_NEAR(down[1].Distance, 3.5f, 1e-4f);
  EXPECT_EQ(down[2].HitCollider->Object().Name(), "Slab");
  // Starts inside the van, which is therefore not reported, and passes the post's axis at 0.3 m.
  // With radius 0.5 the surface is sqrt(0.25 - 0.09) = 0.4 m before the axis, at x = 4.6, and the
  // normal's x is -0.4 / 0.5 = -0.8.
  const auto side = physics->Raycast({0, 1, 10.3f}, {1, 0, 0}, 10);
  ASSERT_TRUE(side);
  EXPECT_EQ(side->HitCollider->Object().Name(), "Post");
  EXPECT_NEAR(side->Point.x, 5 - std::sqrt(0.25f - 0.09f), 1e-4f);
  EXPECT_NEAR(side->Normal.x, -0.8f, 1e-4f);
  for (const float x : {-987.6f, 3.0f, 999.5f}) {
    const auto hit = physics->Raycast({x, 3, -19.9f}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit) << x;
    EXPECT_NEAR(hit->Point.y, 0, 1e-5f) << x;
    EXPECT_NEAR(hit->Normal.y, 1, 1e-6f) << x;
  }
  // The roof taken off the van is geometry of its own, where it was left.
  roof.SetParent(nullptr);
  // Moves the van's box to z from 18 to 22, clear of the ray at z = 10. A roof still tied to the
  // body would go with it.
  van.GetTransform().SetPosition({0, 1, 20});
  Steps(2);
  const auto after = physics->RaycastAll({0, 5, 10}, {0, -1, 0}, 10);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].HitCollider->Object().Name(), "Roof");
  EXPECT_EQ(after[1].HitCollider->Object().Name(), "Slab");
}

TEST_F(PhysicsTest, RaycastSeesColliderChangesAndIgnoresDisabledOnes) {
  GameObject& wall = Box("Wall", {0, 0, 10}, {1, 1, 1});
  auto& box = *wall.GetComponent<BoxCollider>();
  box.Size = {1, 1, 5};  // now reaches z = 7.5
  Steps(1);
  auto hit = physics->Raycast({0, 0, 0}, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->Distance, 7.5f, 0.05f);
  // The offset shifts the box without touching the transform: the near face goes from 7.5 to 10 +
  // 2 - 2.5 = 9.5.
  box.Center = {0, 0, 2};
  Steps(1);
  EXPECT_NEAR(physics->Raycast({0, 0, 0}, {0, 0, 1}, 20)->Distance, 9.5f, 0.05f);
  box.SetEnabled(false);
  // No step in between: a disabled collider has to be gone for rays straight away.
  EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}, 20));
}

TEST_F(PhysicsTest, ChangesToStaticGeometryAmongManyArePickedUpWithinAFewSteps) {
  // Filler that makes the number of static colliders large; starting at x = 100, it is far from
  // the ray along z.
  for (int i = 0; i < 200; ++i) Box("Block", {100.0f + i * 3, 0, 0}, {1, 1, 1});
  GameObject& wall = Box("Wall", {0, 0, 10}, {1, 1, 1});
  Steps(1);
  wall.GetComponent<BoxCollider>()->Size = {1, 1, 5};
  // Size and position change together, which puts the near face at 11 - 2.5 = 8.5.
  wall.GetTransform().SetPosition({0, 0, 11});
  Steps(8);  // 201 colliders, a slice of them per step
  EXPECT_NEAR(physics->Raycast({0, 0, 0}, {0, 0, 1}, 20)->Distance, 8.5f, 0.05f);
  wall.GetComponent<BoxCollider>()->Size = {1, 1, 1};
  // Replaces the wait for the slices: with no step run, the near face must already be at 11 - 0.5
  // = 10.5.
  physics->SyncTransforms();  // at once
  EXPECT_NEAR(physics->Raycast({0, 0, 0}, {0, 0, 1}, 20)->Distance, 10.5f, 0.05f);
}

TEST_F(PhysicsTest, KinematicSwitchStopsAMovingBodyAndReleasesItAtRest) {
  GameObject& crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
  Rigidbody& rb = Body(crate, false, false);
  rb.SetVelocity({5, 0, 0});
  Steps(10);
  // 5 m/s for ten steps of 0.02 s is 1 m. The value is kept for an exact comparison, since a
  // frozen body must not creep at all.
  const float x = crate.GetTransform().Position().x;
  EXPECT_NEAR(x, 1.0f, 0.05f);
  rb.IsKinematic = true;
  Steps(10);
  EXPECT_EQ(crate.GetTransform().Position().x, x);
  EXPECT_EQ(rb.Velocity(), Vector3::Zero());
  // A frozen body follows its transform.
  crate.GetTransform().SetPosition({3, 0, 0});
  Steps(2);
  EXPECT_EQ(crate.GetTransform().Position().x, 3.0f);
  rb.IsKinematic = false;
  // Had the old 5 m/s come back on release, these steps would move the crate another metre.
  Steps(10);
  EXPECT_EQ(crate.GetTransform().Position().x, 3.0f);  // released at rest, no gravity
}

TEST_F(PhysicsTest, FreezingABodyInsideATriggerKeepsTheOverlap) {
  // As the bus does when it stops in the school's volume or the bay.
  std::vector<std::string> log;
  Box("School", {0, 0, 0}, {6, 6, 6}, true);
  GameObject& bus = Box("Bus", {0, 0, 0}, {1, 1, 1});
  Rigidbody& rb = Body(bus, false, false);
  bus.AddComponent<TriggerLog>(log);
  // Two steps in each of three states make six Stays in a row; switching the body's kind must not
  // show up as an Exit and a second Enter.
  Steps(2);
  rb.IsKinematic = true;
  Steps(2);
  rb.IsKinematic = false;
  Steps(2);
  EXPECT_EQ(log,
            (std::vector<std::string>{"Enter School", "Stay School", "Stay School", "Stay School",
                                      "Stay School", "Stay School", "Stay School"}));
}

TEST_F(PhysicsTest, MovingADynamicBodyTeleportsIt) {
  Box("Ground", {0, -0.5f, 0}, {100, 1, 100});
  GameObject& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  Body(crate);
  Steps(5);
  // The new place must win over the simulated pose, or the next step would put the crate back at x
  // = 0. The ground reaches x = 50, so it still has support there.
  crate.GetTransform().SetPosition({20, 0.5f, 0});
  Steps(5);
  EXPECT_NEAR(crate.GetTransform().Position().x, 20, 1e-3f);
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, FrozenRotationAndCapsules) {
  Box("Ground", {0, -0.5f, 0}, {100, 1, 100});
  // A pointer, because the object is made inside the build scope's block but is needed after it.
  GameObject* childPtr = nullptr;
  {
    World::BuildScope scope(world);
    childPtr = &world.CreateObject("Child");
    childPtr->GetTransform().SetPosition({0, 1, 0});
    childPtr->GetTransform().SetRotation(Quaternion::Euler(0, 0, 30));  // leaning
    auto& cap = childPtr->AddComponent<CapsuleCollider>();
    cap.Radius = 0.3f;
    cap.Height = 1.2f;
    auto& rb = childPtr->AddComponent<Rigidbody>();
    // With all three axes frozen, contact with the ground cannot tip the leaning capsule over.
    rb.FreezeRotationX = rb.FreezeRotationY = rb.FreezeRotationZ = true;
  }
  GameObject& child = *childPtr;
  const Quaternion before = child.GetTransform().Rotation();
  Steps(100);
  EXPECT_LT(Quaternion::Angle(before, child.GetTransform().Rotation()), 0.1f);
  EXPECT_GT(child.GetTransform().Position().y, 0.3f);  // stands on the ground
}

// Runs a scene of falling, sliding and colliding bodies and returns every final position.
std::vector<Vector3> RunScene(int steps) {
  // A world for each run, so that no simulation state carries over to the next.
  World world;
  world.Services().Add<Physics>(std::make_unique<BulletPhysics>());
  std::vector<GameObject*> crates;
  {
    World::BuildScope scope(world);
    GameObject& ground = world.CreateObject("Ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().Size = {50, 1, 50};
    for (int i = 0; i < 12; ++i) {
      GameObject& c = world.CreateObject("Crate" + std::to_string(i));
      // Four crates to a row, each 0.8 m higher than the one before: i = 5 starts at x = 0.7, y =
      // 5.0, z = 0.6. The rows and columns are closer together than the crates are wide, so they
      // land on one another.
      c.GetTransform().SetPosition({(i % 4) * 0.7f, 1.0f + i * 0.8f, (i / 4) * 0.6f});
      c.GetTransform().SetRotation(Quaternion::Euler(i * 7.0f, i * 13.0f, 0));
      c.AddComponent<BoxCollider>().Size = {0.8f, 0.6f, 1.0f};
      auto& rb = c.AddComponent<Rigidbody>();
      rb.Mass = 5 + i;
      // The x speed falls from 1.5 for the first crate to -0.7 for the last, changing sign after i
      // = 7, so crates run into each other.
      rb.SetVelocity({1.5f - i * 0.2f, 0, 0.5f});
      crates.push_back(&c);
    }
  }
  for (int i = 0; i < steps; ++i) world.Frame(Time::kFixedDeltaTime);
  std::vector<Vector3> out;
  // Positions are copied out because the world, and the crates with it, ends when the function
  // returns.
  for (auto* c : crates) out.push_back(c->GetTransform().Position());
  return out;
}

// A thousand steps are 20 s, time for a small difference in contact or solving order to grow into
// different resting places.
TEST(PhysicsDeterminism, SameInputsGiveBitIdenticalPositions) {
  const auto a = RunScene(1000);
  const auto b = RunScene(1000);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i], b[i]) << "crate " << i;
  }
}

}  // namespace
}  // namespace sb
