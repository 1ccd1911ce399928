/*
 * Drives the bus's exhaust smoke, horn and brake sound in a small world built by each test, and
 * reads the outcome back from the particle system and audio sources. Components are attached first
 * and a step is run before the engine, throttle or held state changes. Smoke is checked after a
 * further step, while the horn and brake must answer within the SetHeld call itself.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/particle_system.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/pedal.h"
#include "platform/vehicle/vehicle_controls.h"
#include "play/brake_sound.h"
#include "play/horn.h"
#include "play/vehicle_smoke.h"
#include "play_fixture.h"

namespace sb::testing {
namespace {

class VehicleEffects : public PlayWorld {};

TEST_F(VehicleEffects, SmokeRunsWithTheEngineAndThickensUnderThrottle) {
  GameObject& busObject = Make("Bus");
  CarController& car = busObject.AddComponent<CarController>();
  auto& smoke = busObject.AddComponent<VehicleSmoke>();
  smoke.MinimumParticles = 5;
  smoke.MaximumParticles = 40;
  ParticleSystem& pipe = Make("Exhaust", &busObject).AddComponent<ParticleSystem>();
  smoke.SmokeParticle = {&pipe};
  Steps(1);
  EXPECT_FALSE(pipe.IsPlaying());

  car.StartEngine();
  struct Case {
    float Throttle;
    int Cap;
  };
  // The cap switches instead of blending: 0.35 already gives the maximum of 40, while 0.34 gives
  // the minimum of 5. The order also checks that the cap comes down again after each high
  // throttle.
  for (const Case& c : {Case{0.35f, 40}, Case{0.34f, 5}, Case{1.0f, 40}, Case{0, 5}}) {
    car.Throttle = c.Throttle;
    Steps(1);
    EXPECT_TRUE(pipe.IsPlaying());
    EXPECT_EQ(pipe.MaxParticles, c.Cap) << c.Throttle;
  }
  car.KillEngine();
  Steps(1);
  EXPECT_FALSE(pipe.IsPlaying());
}

TEST_F(VehicleEffects, HornSoundsWhileHeld) {
  GameObject& button = Make("Horn");
  auto& sound = button.AddComponent<AudioSource>(std::make_shared<AudioClip>("horn", 2.0), true);
  Horn& horn = button.AddComponent<Horn>();
  Steps(1);
  horn.SetHeld(true);
  EXPECT_TRUE(sound.IsPlaying());
  horn.SetHeld(false);
  EXPECT_FALSE(sound.IsPlaying());
}

TEST_F(VehicleEffects, BrakeSqualsOnlyAboveTenKilometresAnHour) {
  auto& physics = world.Services().Add<Physics>(std::make_unique<ScriptedPhysics>());
  world.Services().Add<VehicleControls>(std::make_unique<VehicleControls>());
  GameObject& pedalObject = Make("Brake");
  auto& squeal = pedalObject.AddComponent<AudioSource>(std::make_shared<AudioClip>("brake", 5.0));
  Pedal& pedal = pedalObject.AddComponent<Pedal>();
  pedal.PedalKind = Pedal::Kind::Brake;
  pedalObject.AddComponent<BrakeSound>();
  {
    World::BuildScope scope(world);
    Player& bus = Bus();
    bus.Object().AddComponent<CarController>();
  }
  Steps(1);

  struct Case {
    float Kmh;
    bool Sounds;
  };
  for (const Case& c : {Case{10, false}, Case{10.5f, true}, Case{0, false}}) {
    // The scripted speed is in metres per second, so 10 km/h goes in as about 2.78.
    physics.VehicleSpeed = c.Kmh / 3.6f;
    // Silenced before each press, so that sound left over from an earlier case can't count as a
    // new squeal.
    squeal.Stop();
    pedal.SetHeld(true);
    EXPECT_EQ(squeal.IsPlaying(), c.Sounds) << c.Kmh;
    pedal.SetHeld(false);
  }
}

}  // namespace
}  // namespace sb::testing
