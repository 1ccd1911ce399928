#include "platform/render/particle_system.h"

namespace sb {

void ParticleSystem::Play() {
  playing_ = true;
  ++playCount_;
}

void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::OnEnable() {
  if (PlayOnEnable) Play();
}

// A deactivated emitter stops, as its particles vanish with it.
void ParticleSystem::OnDisable() {
  playing_ = false;
}

}  // namespace sb
