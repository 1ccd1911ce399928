/*
 * Holds the answers of BodyColliders::MayMeet against Bullet's raycasts over one small scene of
 * boxes, some carried by a Rigidbody and some not. The cases run in order over the same world, so
 * a change made by one stays in force for those after it. Transforms are synced to the physics
 * after each change and before the questions are put. Only a "no" is compared with the physics: a
 * "yes" means a ray may meet something, so it needs no hit to back it.
 */
#include "app/autopilot/body_colliders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/bullet/bullet_physics.h"
#include "platform/engine/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"

namespace sb {
namespace {

// What the bodies carry against what the physics' rays find: a ray said to meet none of them
// finds no solid they carry.
class BodyCollidersTest : public testing::Test {
 protected:
  GameObject& Box(const std::string& name, Vector3 at, Vector3 size, bool body,
                  GameObject* parent = nullptr) {
    GameObject& o = world.CreateObject(name, parent);
    o.GetTransform().SetPosition(at);
    if (body) o.AddComponent<Rigidbody>().IsKinematic = true;
    o.AddComponent<BoxCollider>().Size = size;
    return o;
  }
  // Whether the physics' ray meets a solid collider some body carries.
  bool PhysicsMeets(Vector3 origin, Vector3 direction, float length) {
    for (const RaycastHit& hit : physics.RaycastAll(origin, direction, length)) {
      // The body may sit above the collider's own object: the sign has no Rigidbody and counts
      // through the car, two levels up.
      if (!hit.HitCollider->IsTrigger &&
          hit.HitCollider->Object().GetComponentInParent<Rigidbody>())
        return true;
    }
    return false;
  }

  World world;
  Physics& physics = world.Services().Add<Physics>(std::make_unique<BulletPhysics>());
  BodyColliders bodies;
};

TEST_F(BodyCollidersTest, ARayMeetsWhatABodyCarriesAsThePhysicsSeesIt) {
  Box("Wall", {0, 1, 20}, {10, 2, 1}, false);  // static: holds nothing up
  // Spans z 27.75 to 32.25. A 30 m ray from z = 10 reaches 40 and meets it; a 15 m ray ends at 25,
  // having passed only the wall.
  GameObject& car = Box("Car", {0, 1, 30}, {2, 1.5f, 4.5f}, true);
  // Spans z -6 to 6, so the ray from z = 5.9 starts inside it and is expected not to count it.
  GameObject& bus = Box("Bus", {0, 1, 0}, {2.5f, 3, 12}, true);
  GameObject& trailer = world.CreateObject("Trailer", &car);
  GameObject& sign = Box("Sign", {8, 1, 30}, {1, 1, 1}, false, &trailer);  // carried by the car
  const Vector3 ahead{0, 0, 1};

  struct Case {
    const char* What;
    std::function<void()> Set;
    Vector3 Origin;
    float Length;
    bool Meets;
  };
  const Case cases[] = {
      {"the car straight ahead", [] {}, {0, 1, 10}, 30, true},
      {"short of the car, the wall alone", [] {}, {0, 1, 10}, 15, false},
      {"beside the car", [] {}, {5, 1, 10}, 30, false},
      {"a box below the car's object", [] {}, {8, 1, 10}, 30, true},
      {"from inside the bus, short of the car", [] {}, {0, 1, 5.9f}, 10, false},
      {"the car switched off",
       [&] { car.GetComponent<BoxCollider>()->SetEnabled(false); },
       {0, 1, 10},
       30,
       false},
      {"the car a trigger",
       [&] {
         // The case before switched the collider off; with it on again, only the trigger flag can
         // explain the miss.
         car.GetComponent<BoxCollider>()->SetEnabled(true);
         car.GetComponent<BoxCollider>()->IsTrigger = true;
       },
       {0, 1, 10},
       30,
       false},
      {"a body put on later",
       [&] {
         // Made after MayMeet has already answered for this world, so an answer kept from the
         // earlier bodies would fail here.
         Box("Van", {-4, 1, 30}, {2, 2, 5}, true);
       },
       {-4, 1, 10},
       30,
       true},
  };
  for (const Case& c : cases) {
    c.Set();
    physics.SyncTransforms();
    const bool says = bodies.MayMeet(world, c.Origin, ahead, c.Length);
    EXPECT_EQ(says, c.Meets) << c.What;
    if (!says) {
      EXPECT_FALSE(PhysicsMeets(c.Origin, ahead, c.Length)) << c.What;
    }
  }
  (void)bus;
  (void)sign;

  // A shape other than a box may always be met.
  world.CreateObject("Person").AddComponent<Rigidbody>();
  world.FindObject("Person")->AddComponent<CapsuleCollider>();
  EXPECT_TRUE(bodies.MayMeet(world, {100, 1, 0}, ahead, 1));
}

}  // namespace
}  // namespace sb
