#pragma once

#include "platform/engine/component.h"

namespace sb {

class Collider;
class ParticleSystem;

// Water that splashes when the bus drives into it: the burst goes off where the bus meets the
// surface, once for each time the bus enters. Only the look; the rules' failure in water is the
// bus's own.
class WaterSplash : public Component {
 public:
  ParticleSystem* Splash = nullptr;  // a burst (ParticleSystem::Effect::Splash), child of the water
  float SurfaceHeight = 0;           // of the water's surface above the water object's origin

  int Splashes() const { return splashes_; }

  void OnTriggerEnter(Collider& other) override;

 private:
  int splashes_ = 0;
};

}  // namespace sb
