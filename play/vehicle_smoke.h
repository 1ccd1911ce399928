#pragma once

#include <vector>

#include "platform/engine/component.h"

namespace sb {

class CarController;
class ParticleSystem;

// Exhaust smoke: runs while the engine runs and thickens under throttle.
class VehicleSmoke : public Component {
 public:
  static constexpr float kThrottleForMaximum = 0.35f;

  std::vector<ParticleSystem*> SmokeParticle;
  int MinimumParticles = 20;
  int MaximumParticles = 100;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  CarController* carController = nullptr;
};

}  // namespace sb
