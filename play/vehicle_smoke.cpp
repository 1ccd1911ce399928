/*
 * Drives the exhaust particle systems from the car controller found in Awake: each LateUpdate
 * reads engine state and throttle, then plays, caps or stops every non-null system.
 */
#include "play/vehicle_smoke.h"

#include "platform/engine/game_object.h"
#include "platform/render/particle_system.h"
#include "platform/vehicle/car_controller.h"

namespace sb {

void VehicleSmoke::Awake() {
  carController = Object().GetComponent<CarController>();
}

void VehicleSmoke::LateUpdate() {
  if (!carController) return;
  if (carController->EngineRunning()) {
    // The threshold is inclusive: with the default caps, throttle 0.34 gives 20 and 0.35 gives
    // 100.
    const int cap =
        carController->ThrottleInput() >= kThrottleForMaximum ? MaximumParticles : MinimumParticles;
    for (ParticleSystem* smoke : SmokeParticle) {
      if (!smoke) continue;
      if (!smoke->IsPlaying()) smoke->Play();
      smoke->MaxParticles = cap;
    }
  } else {
    for (ParticleSystem* smoke : SmokeParticle) {
      if (smoke && smoke->IsPlaying()) smoke->Stop();
    }
  }
}

}  // namespace sb
