// One physics step of a driving level: the bus on a plane among 500 static boxes, 20 moving
// bodies (pushed every step, as the walkers are) and 10 trigger volumes, through the game's
// physics service and vehicle, against a bare Bullet world holding the same bodies.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/bullet/bullet_physics.h"
#include "platform/engine/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"

namespace sb {
namespace {

constexpr int kStaticBoxes = 500;
constexpr int kMovers = 20;
constexpr int kTriggers = 10;
// Seconds per step, so 50 steps make one simulated second. The three benchmarks share it, which
// keeps their figures comparable.
constexpr float kStep = 0.02f;

// Where the static boxes stand: a grid of blocks round a clear square the bus drives in.
std::vector<Vector3> BlockPositions() {
  std::vector<Vector3> out;
  // The grid has 31 by 31 cells, 961 in all; leaving out the middle 49 gives 912, so the limit of
  // 500 is what ends the scan. Both loops test it, because it is reached partway through the row i
  // = 2.
  for (int i = -15; i <= 15 && static_cast<int>(out.size()) < kStaticBoxes; ++i) {
    for (int j = -15; j <= 15 && static_cast<int>(out.size()) < kStaticBoxes; ++j) {
      // Leaves out i and j from -3 to 3. A block at i = -4 is centred at x = -64 and is 8 wide, so
      // its near face is at x = -60.
      if (std::abs(i) < 4 && std::abs(j) < 4) continue;
      out.push_back({i * 16.0f, 2, j * 16.0f});
    }
  }
  return out;
}

// Crates stand in a row from x = -20 to x = 18. They are 1 wide and 2 apart, which leaves gaps of
// 1, and a centre height of 0.5 rests them on the ground's top at y = 0.
Vector3 MoverStart(int i) {
  return {-20.0f + 2.0f * static_cast<float>(i), 0.5f, 30};
}
// The speed stays at 2 while the heading turns by 0.05 radians a step, a full circle in about 126
// steps. It depends only on the two arguments, so the benchmarks push their crates alike.
Vector3 MoverVelocity(int i, int step) {
  const float a = 0.05f * static_cast<float>(step) + static_cast<float>(i);
  return {2 * std::sin(a), 0, 2 * std::cos(a)};
}
// Ten volumes from x = -40 to x = 41; being 6 wide and 9 apart, they have gaps of 3.
Vector3 TriggerPosition(int i) {
  return {-40.0f + 9.0f * static_cast<float>(i), 2, -30};
}

// --- through the game's service --------------------------------------------------------------

struct GameScene {
  World world;
  Physics* physics = nullptr;
  CarController* bus = nullptr;
  std::vector<Rigidbody*> movers;

  // BareScene repeats these positions, sizes and masses by hand. A change to one scene has to be
  // made in the other, or the ratio compares different loads.
  GameScene() {
    physics = &world.Services().Add<Physics>(std::make_unique<BulletPhysics>());
    World::BuildScope scope(world);
    Box("Ground", {0, -0.5f, 0}, {1000, 1, 1000});
    for (const Vector3& p : BlockPositions()) Box("Block", p, {8, 4, 8});
    for (int i = 0; i < kTriggers; ++i)
      Box("Stop", TriggerPosition(i), {6, 4, 12}).GetComponent<BoxCollider>()->IsTrigger = true;
    for (int i = 0; i < kMovers; ++i) {
      GameObject& o = Box("Crate", MoverStart(i), {1, 1, 1});
      auto& rb = o.AddComponent<Rigidbody>();
      rb.Mass = 30;
      movers.push_back(&rb);
    }
    GameObject& b = world.CreateObject("Bus");
    b.GetTransform().SetPosition({0, 0.1f, 0});
    auto& box = b.AddComponent<BoxCollider>();
    box.Size = {2.5f, 2.65f, 11.5f};
    box.Center = {0, 1.7f, 0.5f};
    b.AddComponent<Rigidbody>().Mass = 11000;
    bus = &b.AddComponent<CarController>();
    bus->IsPlayerVehicle = false;
  }

  GameObject& Box(const char* name, Vector3 p, Vector3 size) {
    GameObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(p);
    o.AddComponent<BoxCollider>().Size = size;
    return o;
  }
};

// Runs 2 simulated seconds before timing starts, so the bus is already moving and turning;
// BareScene takes the same 100 steps in its constructor.
void Warm(GameScene& s) {
  s.bus->StartEngine();
  s.bus->Throttle = 0.6f;
  s.bus->Steer = 0.4f;  // round and round the clear square
  for (int i = 0; i < 100; ++i) s.world.Frame(kStep);
}

// A whole game frame holding exactly one fixed step: the vehicle's FixedUpdate, the service's
// sync, the Bullet step, the write-back and the trigger callbacks.
void BM_GameFixedStep(benchmark::State& state) {
  GameScene s;
  Warm(s);
  int step = 0;
  for (auto _ : state) {
    // Pushing the crates is inside the timed loop here and in the other two benchmarks, so its
    // cost is part of all three figures.
    for (int i = 0; i < kMovers; ++i)
      s.movers[static_cast<std::size_t>(i)]->SetVelocity(MoverVelocity(i, step));
    s.world.Frame(kStep);
    ++step;
  }
}
BENCHMARK(BM_GameFixedStep)->Unit(benchmark::kMicrosecond);

// The physics service's step alone, for the ratio against bare Bullet.
void BM_PhysicsServiceStep(benchmark::State& state) {
  GameScene s;
  Warm(s);
  int step = 0;
  for (auto _ : state) {
    for (int i = 0; i < kMovers; ++i)
      s.movers[static_cast<std::size_t>(i)]->SetVelocity(MoverVelocity(i, step));
    s.physics->Step(kStep);
    ++step;
  }
}
BENCHMARK(BM_PhysicsServiceStep)->Unit(benchmark::kMicrosecond);

// --- bare Bullet ---------------------------------------------------------------------------------

struct BareScene {
  // Members are constructed in the order they are declared: the dispatcher needs the
  // configuration, and the world needs all four objects before it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Bullet keeps plain pointers to shapes and bodies, so the scene has to own them while the world
  // uses them.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> movers;
  btRigidBody* chassis = nullptr;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;

  BareScene() {
    world.setGravity({0, -9.81f, 0});
    world.setForceUpdateAllAabbs(false);  // as the service runs it
    Static({0, -0.5f, 0}, {1000, 1, 1000}, false);
    for (const Vector3& p : BlockPositions()) Static(p, {8, 4, 8}, false);
    for (int i = 0; i < kTriggers; ++i) Static(TriggerPosition(i), {6, 4, 12}, true);
    for (int i = 0; i < kMovers; ++i)
      movers.push_back(&Dynamic(MoverStart(i), 30, Box({1, 1, 1}), {}));
    auto compound = std::make_unique<btCompoundShape>(false);
    // Bullet takes a body's origin as its centre of mass. The compound shifts the box by the same
    // offset as box.Center in GameScene and leaves that origin where it is.
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 1.7f, 0.5f}),
                            &Box({2.5f, 2.65f, 11.5f}));
    // Taken before the move, which leaves `compound` empty; the shape itself stays at the same
    // address.
    btCollisionShape& chassisShape = *compound;
    shapes.push_back(std::move(compound));
    chassis = &Dynamic({0, 0.1f, 0}, 11000, chassisShape, {});
    // Bullet may put a slow body to sleep and leave it out of the step; this keeps the chassis
    // simulated throughout.
    chassis->setActivationState(DISABLE_DEACTIVATION);
    const VehicleSetup setup = CarController::BusSetup();
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = setup.SuspensionStiffness;
    tuning.m_suspensionCompression = setup.SuspensionCompression;
    tuning.m_suspensionDamping = setup.SuspensionDamping;
    // This tuning field is in centimetres, hence the factor of 100.
    tuning.m_maxSuspensionTravelCm = setup.MaxSuspensionTravel * 100;
    tuning.m_maxSuspensionForce = setup.MaxSuspensionForce;
    tuning.m_frictionSlip = setup.FrictionSlip;
    raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
    // Axis indices for right, up and forward: x, y and z. The wheel direction of -y below is
    // therefore down.
    vehicle->setCoordinateSystem(0, 1, 2);
    for (const WheelSetup& w : setup.Wheels) {
      vehicle->addWheel({w.Position.x, w.Position.y, w.Position.z}, {0, -1, 0}, {-1, 0, 0},
                        w.SuspensionRestLength, w.Radius, tuning, w.Steered);
    }
    // Registers the vehicle as an action of the world, so that stepSimulation also updates its
    // suspension and wheel forces.
    world.addVehicle(vehicle.get());
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
      // Set once, as the values stay on the wheels: steered wheels turn by 0.2 radians and the
      // others drive with 8000 each.
      vehicle->setSteeringValue(vehicle->getWheelInfo(i).m_bIsFrontWheel ? 0.2f : 0.0f, i);
      vehicle->applyEngineForce(vehicle->getWheelInfo(i).m_bIsFrontWheel ? 0.0f : 8000.0f, i);
    }
    // With 0 as the sub-step limit, Bullet takes a single step of exactly kStep per call instead
    // of dividing the time into its own fixed steps.
    for (int i = 0; i < 100; ++i) world.stepSimulation(kStep, 0);
  }

  btCollisionShape& Box(Vector3 size) {
    // Bullet boxes take half extents, so the 1000 by 1 by 1000 ground becomes 500, 0.5 and 500.
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
    return *shapes.back();
  }
  void Static(Vector3 p, Vector3 size, bool trigger) {
    // A mass of 0 is what makes a Bullet body static.
    auto body = std::make_unique<btRigidBody>(0, nullptr, &Box(size));
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
    // The flag keeps contacts being detected but stops them from pushing bodies, so the bus can
    // drive through.
    if (trigger)
      body->setCollisionFlags(body->getCollisionFlags() |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addRigidBody(body.get());
    // Adding a static body to the world puts it to sleep; a trigger is kept awake instead, so its
    // bounds are still refreshed each step.
    if (trigger) body->forceActivationState(DISABLE_DEACTIVATION);
    bodies.push_back(std::move(body));
  }
  btRigidBody& Dynamic(Vector3 p, float mass, btCollisionShape& shape, btVector3 inertia) {
    // Overwrites the local copy of `inertia`, so what the caller passes does not matter. The body
    // needs the result in order to turn under forces.
    shape.calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(mass, nullptr, &shape, inertia);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
    world.addRigidBody(body.get());
    bodies.push_back(std::move(body));
    return *bodies.back();
  }
};

void BM_BareBulletStep(benchmark::State& state) {
  BareScene s;
  int step = 0;
  for (auto _ : state) {
    for (int i = 0; i < kMovers; ++i) {
      const Vector3 v = MoverVelocity(i, step);
      btRigidBody* b = s.movers[static_cast<std::size_t>(i)];
      b->setLinearVelocity({v.x, v.y, v.z});
      // Setting a velocity does not wake a sleeping body in Bullet, so without this a crate that
      // had fallen asleep would stay still.
      b->activate(true);
    }
    s.world.stepSimulation(kStep, 0);
    ++step;
  }
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sb
