/*
 * Tests the small helpers around the bus: the cut-scene camera, the parking sensors, the last-view
 * camera and the arrow. Each test builds a few objects in the PlayWorld fixture, wires their
 * fields by hand and steps the world, then reads back transforms and flags. The sensor tests swap
 * in a scripted physics service, which answers rays with a prepared hit and records what was
 * asked, so no real geometry decides their outcome.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "play/arrow_follow.h"
#include "play/back_parking_detection.h"
#include "play/last_view_camera.h"
#include "play_fixture.h"

namespace sb::testing {
namespace {

class BusEffects : public PlayWorld {};

TEST_F(BusEffects, CutSceneCameraRestartsFromItsStartAndReleasesConfettiEachTime) {
  GameObject& start = Make("Start", nullptr, {0, 0, 0});
  GameObject& target = Make("Target", nullptr, {0, 0, 100});
  target.GetTransform().SetEulerAngles({0, 90, 0});
  GameObject& cameraObject = Make("Camera");
  // Switched off before the component is added, so its fields are all set by the time the first
  // showing begins.
  cameraObject.SetActive(false);
  TargetCamera& camera = cameraObject.AddComponent<TargetCamera>();
  camera.StartPoint = &start.GetTransform();
  camera.Target = &target.GetTransform();
  camera.ConfettiParticles = &Make("Confetti");
  camera.ConfettiParticles->SetActive(false);

  for (int showing = 0; showing < 2; ++showing) {
    cameraObject.SetActive(true);
    // Checked before a step is run: activation alone has to put the camera back at the start, also
    // in the second round, when it had already moved off.
    EXPECT_EQ(camera.GetTransform().Position(), Vector3::Zero()) << showing;
    Steps(1);
    EXPECT_NEAR(camera.GetTransform().Position().z, 0.4f, 1e-4) << "0.4 % of the gap per step";
    EXPECT_GT(Quaternion::Angle(camera.GetTransform().Rotation(), Quaternion::Identity()), 0.1f);
    // With the step above this is a little over 0.4 s, too early for the confetti; another 0.15 s
    // must bring it. The check also fails in the second round if the confetti was left on from the
    // first.
    Seconds(0.4);
    EXPECT_FALSE(camera.ConfettiParticles->ActiveSelf()) << showing;
    Seconds(0.15);
    EXPECT_TRUE(camera.ConfettiParticles->ActiveSelf()) << showing;
    cameraObject.SetActive(false);
    Steps(1);
  }
  EXPECT_LT(camera.GetTransform().Position().z, 100);
}

TEST_F(BusEffects, SensorRayWritesItsCornerFlagAndKeepsItOnAMiss) {
  auto& physics = world.Services().Add<Physics>(std::make_unique<ScriptedPhysics>());
  Player& bus = Bus();
  GameObject& sensorObject = Make("SensorFL", &bus.Object(), {-1, 0, 5});
  sensorObject.GetTransform().SetEulerAngles({0, 90, 0});
  auto& sensor = sensorObject.AddComponent<BackParkingDetection>();
  sensor.Player = &bus;
  sensor.RaycastDistance = 3;
  sensor.FL = true;
  sensor.BR = true;  // two corners set: the first in FL, FR, BL, BR order counts
  auto mark = [&](const std::string& tag) -> Collider& {
    GameObject& o = Make(tag);
    o.SetTag(tag);
    return o.AddComponent<BoxCollider>();
  };
  Collider& fl = mark("FL");
  Collider& br = mark("BR");
  Collider& ground = mark("Ground");

  struct Step {
    Collider* Hit;
    bool IsFL;
  };
  // In turn: its own mark sets the flag, a miss keeps it, the ground clears it, the mark sets it
  // again, another corner's mark clears it, and a miss keeps it clear.
  for (const Step& s : {Step{&fl, true}, Step{nullptr, true}, Step{&ground, false}, Step{&fl, true},
                        Step{&br, false}, Step{nullptr, false}}) {
    physics.NextHit =
        s.Hit ? std::optional<RaycastHit>(RaycastHit{s.Hit, {}, {}, 1}) : std::nullopt;
    Steps(1);
    EXPECT_EQ(bus.IsFL, s.IsFL) << (s.Hit ? s.Hit->Object().Tag() : "miss");
    EXPECT_FALSE(bus.IsBR);
  }
  EXPECT_EQ(physics.LastOrigin, (Vector3{-1, 0, 5}));
  // The sensor is turned 90 degrees about Y, so its forward axis, and with it the ray, points
  // along +X.
  EXPECT_NEAR(physics.LastDirection.x, 1, 1e-5);
  EXPECT_FLOAT_EQ(physics.LastDistance, 3);
}

TEST_F(BusEffects, SensorGivenTheMarksCastsOnlyWhileOneIsShownOrItsFlagIsSet) {
  auto& physics = world.Services().Add<Physics>(std::make_unique<ScriptedPhysics>());
  Player& bus = Bus();
  auto& sensor = Make("SensorFL", &bus.Object()).AddComponent<BackParkingDetection>();
  sensor.Player = &bus;
  sensor.FL = true;
  GameObject& bay = Make("Bay");
  GameObject& fl = Make("FL", &bay);
  fl.SetTag("FL");
  Collider& flMark = fl.AddComponent<BoxCollider>();
  Collider& ground = Make("Ground").AddComponent<BoxCollider>();
  bay.SetActive(false);
  // Called while the bay is hidden, so the listing has to include inactive marks; otherwise the
  // second step below would cast no ray.
  sensor.WatchMarks(world);

  // The mark's box (1 m) meets the sensor's ray (1 m) only within some 2.4 m of it.
  struct Step {
    bool BayShown;
    float BayAhead;  // metres from the sensor
    Collider* Hit;
    int Rays;  // cast so far
    bool IsFL;
  };
  // The ray count is a running total, so a step that casts nothing repeats the number before it:
  // with the bay 3 m ahead it stays at 2. The scripted hit is set even then, to show that it is
  // not asked for.
  for (const Step& s : {Step{false, 0, &ground, 0, false}, Step{true, 0, &ground, 1, false},
                        Step{true, 2, &ground, 2, false}, Step{true, 3, &ground, 2, false},
                        Step{true, 0, &flMark, 3, true},
                        Step{false, 0, &ground, 4, false},  // a set flag is looked at until clear
                        Step{false, 0, &ground, 4, false}}) {
    bay.SetActive(s.BayShown);
    bay.GetTransform().SetPosition({0, 0, s.BayAhead});
    physics.NextHit = RaycastHit{s.Hit, {}, {}, 1};
    Steps(1);
    EXPECT_EQ(physics.Rays, s.Rays) << s.BayShown << " " << s.Hit->Object().Name();
    EXPECT_EQ(bus.IsFL, s.IsFL) << s.BayShown << " " << s.Hit->Object().Name();
  }

  // Another corner's mark under the sensor cannot set its flag: no ray for it, until the sensor
  // is turned to that corner (every step, until its marks are listed again).
  GameObject& fr = Make("FR");
  fr.SetTag("FR");
  fr.AddComponent<BoxCollider>();
  Steps(1);
  EXPECT_EQ(physics.Rays, 4);
  // The mark list still belongs to the old corner, so the sensor casts without it until WatchMarks
  // is called again.
  sensor.FL = false;
  sensor.FR = true;
  Steps(1);
  EXPECT_EQ(physics.Rays, 5);
  sensor.WatchMarks(world);
  Steps(1);
  EXPECT_EQ(physics.Rays, 6) << "its own mark is within reach";
  // Beyond the reach of about 2.4 m. The scripted hit is still the ground, so no flag is set that
  // would call for a ray.
  fr.GetTransform().SetPosition({0, 0, 3});
  Steps(1);
  EXPECT_EQ(physics.Rays, 6);
}

TEST_F(BusEffects, LastViewTakesUpTheViewOfACameraMadeAfterIt) {
  GameObject& lastObject = Make("LastViewCamera");
  lastObject.AddComponent<Camera>().Depth = -10;
  auto& last = lastObject.AddComponent<LastViewCamera>();
  last.LookEvery = 0;
  GameObject& chase = Make("Chase", nullptr, {1, 2, 3});
  chase.AddComponent<Camera>().Depth = 1;
  Steps(2);
  EXPECT_EQ(lastObject.GetTransform().Position(), (Vector3{1, 2, 3}));

  GameObject& closing = Make("Closing", nullptr, {7, 8, 9});
  closing.AddComponent<Camera>().Depth = 2;
  // With the chase camera off, the closing camera is the one left to follow, and the last view
  // must move to its place.
  chase.SetActive(false);
  Steps(2);
  EXPECT_EQ(last.Following(), closing.GetComponent<Camera>());
  EXPECT_EQ(lastObject.GetTransform().Position(), (Vector3{7, 8, 9}));
}

// The arrow starts at the origin, the bus is at z = -5 and the target at x = 10. In the first
// following step the arrow turns before it moves: seen from the old place the target lies along
// +X, while from (0, 2.25, -5) the forward z would be about 0.44.
TEST_F(BusEffects, ArrowTurnsFromWhereItWasThenFloatsAboveTheBus) {
  {
    World::BuildScope scope(world);
    Make("Bus", nullptr, {0, 0, -5}).AddComponent<Player>();
  }
  GameObject& arrowObject = Make("Arrow", nullptr, {0, 0, 0});
  ArrowFollow& arrow = arrowObject.AddComponent<ArrowFollow>();
  arrow.ArrowTarget = &Make("School", nullptr, {10, 0, 0});
  Steps(1);
  EXPECT_EQ(arrowObject.GetTransform().Position(), Vector3::Zero()) << "not following yet";

  arrow.ArrowLookAtTarget = true;
  Steps(1);
  EXPECT_EQ(arrowObject.GetTransform().Position(), (Vector3{0, 2.25f, -5}));
  // Turned along +X (from the old place), not towards the target from the new one.
  const Vector3 forward = arrowObject.GetTransform().Forward();
  EXPECT_NEAR(forward.x, 1, 1e-4);
  EXPECT_NEAR(forward.z, 0, 1e-4);
}

}  // namespace
}  // namespace sb::testing
