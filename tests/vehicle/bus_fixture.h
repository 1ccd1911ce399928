/*
 * Gives each test its own world with Bullet physics and vehicle controls, plus helpers that place
 * fixed boxes, build a bus and let time pass. The constructor adds no ground, so a test that needs
 * one places it with StaticBox. MakeBus must run before BusPosition, which reads through `car`.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/bullet/bullet_physics.h"
#include "platform/engine/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_controls.h"

namespace sb {

// A bus of 11 t on a large flat ground, with the physics service and the vehicle controls.
class BusFixture : public ::testing::Test {
 protected:
  BusFixture() {
    world.Services().Add<Physics>(std::make_unique<BulletPhysics>());
    controls = &world.Services().Add<VehicleControls>(std::make_unique<VehicleControls>());
  }

  GameObject& StaticBox(const char* name, Vector3 position, Vector3 size,
                        Quaternion rotation = {}) {
    World::BuildScope scope(world);
    GameObject& o = world.CreateObject(name);
    o.GetTransform().SetPositionAndRotation(position, rotation);
    o.AddComponent<BoxCollider>().Size = size;
    return o;
  }

  // `player`: driven through the vehicle controls (which then own its inputs).
  CarController& MakeBus(Vector3 position = {0, 0.1f, 0}, Quaternion rotation = {},
                         bool player = true) {
    // The scope lasts until the return, so mass, collider and IsPlayerVehicle are all set before
    // the build ends.
    World::BuildScope scope(world);
    GameObject& bus = world.CreateObject("Bus");
    bus.GetTransform().SetPositionAndRotation(position, rotation);
    auto& box = bus.AddComponent<BoxCollider>();
    box.Size = {2.5f, 2.65f, 11.5f};
    // The box's underside is at 1.7 - 1.325 = 0.375 above the bus's origin, which leaves a gap
    // below the body.
    box.Center = {0, 1.7f, 0.5f};
    bus.AddComponent<Rigidbody>().Mass = 11000;
    // `car` follows the latest bus; a second call replaces it.
    car = &bus.AddComponent<CarController>();
    car->IsPlayerVehicle = player;
    return *car;
  }

  // Rounds to whole fixed steps, so less than half a step runs no frame.
  void Seconds(double s) {
    const int frames = static_cast<int>(std::lround(s / Time::kFixedDeltaTime));
    for (int i = 0; i < frames; ++i) world.Frame(Time::kFixedDeltaTime);
  }
  Vector3 BusPosition() const { return car->GetTransform().Position(); }

  World world;
  VehicleControls* controls = nullptr;
  CarController* car = nullptr;
};

}  // namespace sb
