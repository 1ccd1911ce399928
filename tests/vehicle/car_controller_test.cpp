#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/rigidbody.h"
#include "tests/vehicle/bus_fixture.h"

namespace sb {
namespace {

class CarControllerTest : public BusFixture {
 protected:
  void SetUp() override {
    StaticBox("Ground", {0, -0.5f, 0}, {400, 1, 4000});
    MakeBus({0, 0.1f, 0}, {}, false);
    Seconds(1);  // settle on the suspension
  }
};

TEST_F(CarControllerTest, FullThrottleInDriveMovesForwardAndStaysUnderTopSpeed) {
  car->StartEngine();
  car->Throttle = 1;
  float fastest = 0;
  for (int s = 0; s < 60; ++s) {
    Seconds(1);
    fastest = std::max(fastest, car->Speed());
  }
  EXPECT_GT(BusPosition().z, 700);
  EXPECT_NEAR(BusPosition().x, 0, 1.0f);  // straight on
  EXPECT_GT(fastest, 70);
  EXPECT_LE(fastest, 80.5f);
  EXPECT_GT(car->CurrentGear(), 2);  // the gearbox shifted up by itself
  EXPECT_GT(car->ForwardSpeed(), 0);
  EXPECT_NEAR(car->GetTransform().Up().y, 1, 0.01f);  // on its wheels
}

// The wheels stand on a slab hundreds of metres long: the ground they see must not wander by
// the millimetre, or the bus shivers on its springs while it stands.
TEST_F(CarControllerTest, StandsStillOnItsSpringsOnALargeSlab) {
  Seconds(2);
  float low = BusPosition().y, high = low;
  for (int i = 0; i < 100; ++i) {
    Seconds(0.02);
    low = std::min(low, BusPosition().y);
    high = std::max(high, BusPosition().y);
  }
  EXPECT_LT(high - low, 0.001f);
}

TEST_F(CarControllerTest, ReverseMovesBackwardsSlowly) {
  car->StartEngine();
  car->ShiftTo(CarController::kReverseGear);
  EXPECT_TRUE(car->IsReversing());
  car->Throttle = 1;
  Seconds(10);
  EXPECT_LT(BusPosition().z, -15);
  EXPECT_LT(car->ForwardSpeed(), 0);
  EXPECT_LE(car->Speed(), car->MaxReverseSpeed + 0.5f);
}

TEST_F(CarControllerTest, ThrottleDoesNothingInNeutralOrWithTheEngineOff) {
  struct Case {
    const char* name;
    bool engine;
    bool neutral;
  };
  for (const Case c : {Case{"neutral", true, true}, Case{"engine off", false, false}}) {
    if (c.engine)
      car->StartEngine();
    else
      car->KillEngine();
    car->SetNeutral(c.neutral);
    const Vector3 start = BusPosition();
    car->Throttle = 1;
    Seconds(5);
    EXPECT_LT(Vector3::Distance(BusPosition(), start), 0.05f) << c.name;
    EXPECT_LT(car->Speed(), 0.2f) << c.name;
  }
}

TEST_F(CarControllerTest, BrakingStopsTheBus) {
  car->StartEngine();
  car->Throttle = 1;
  while (car->Speed() < 50) Seconds(0.5);
  car->Throttle = 0;
  car->Brake = 1;
  EXPECT_TRUE(car->IsBraking());
  const float from = BusPosition().z;
  Seconds(5);
  EXPECT_LT(car->Speed(), 0.3f);
  // About 7 m/s² from 50 km/h: some 14 m, never more than twice that.
  EXPECT_LT(BusPosition().z - from, 30);
  car->Brake = 0;
  const float stopped = BusPosition().z;
  Seconds(3);
  EXPECT_NEAR(BusPosition().z, stopped, 0.05f);  // held at rest without throttle
}

TEST_F(CarControllerTest, SteeringRightTurnsRight) {
  car->StartEngine();
  car->Throttle = 0.5f;
  car->Steer = 1;
  Seconds(6);
  EXPECT_GT(BusPosition().x, 3);
  EXPECT_GT(car->GetTransform().Forward().x, 0.3f);
  EXPECT_GT(car->SteerAngle(), 0);
}

// A bus held at a stop is frozen and then released; standing still after that must not let the
// physics put it to sleep where the drive force no longer reaches it.
TEST_F(CarControllerTest, ABusReleasedFromAFreezeDrivesOnAfterStandingStill) {
  car->StartEngine();
  Rigidbody& body = *car->Object().GetComponent<Rigidbody>();
  for (int hold = 0; hold < 2; ++hold) {
    SCOPED_TRACE(hold);
    body.IsKinematic = true;
    Seconds(1);
    body.IsKinematic = false;
    Seconds(5);
    const float from = BusPosition().z;
    car->Throttle = 1;
    Seconds(3);
    EXPECT_GT(BusPosition().z - from, 3);
    car->Throttle = 0;
    car->Brake = 1;
    Seconds(4);
    car->Brake = 0;
  }
}

using CarControllerRamp = BusFixture;

TEST_F(CarControllerRamp, ClimbsATenPercentRamp) {
  const float pitch = -std::atan(0.1f) * 180 / 3.14159265f;  // rises towards +Z
  const Quaternion incline = Quaternion::Euler(pitch, 0, 0);
  StaticBox("Ramp", {0, -0.5f, 0}, {40, 1, 400}, incline);
  MakeBus(incline * Vector3{0, 0.1f, -100}, incline, false);
  Seconds(2);  // stands on the slope without rolling back
  const Vector3 start = BusPosition();
  Seconds(2);
  EXPECT_NEAR(BusPosition().z, start.z, 0.05f);
  car->StartEngine();
  car->Throttle = 1;
  Seconds(20);
  EXPECT_GT(BusPosition().y - start.y, 8);  // more than 80 m along a 10 % grade
  EXPECT_GT(car->Speed(), 25);
}

}  // namespace
}  // namespace sb
