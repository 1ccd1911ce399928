#pragma once

#include "platform/engine/component.h"
#include "platform/math/color.h"

namespace sb {

// An emitter of particles (smoke, rain, confetti, coin sparkle, splash). The logic starts and stops
// it and caps its particle count; the renderer simulates and draws what is playing.
class ParticleSystem : public Component {
 public:
  // Smoke trails from the emitter; Rain falls around the camera; Confetti falls over the whole
  // view; Sparkle and Splash burst once each Play.
  enum class Effect { Smoke, Rain, Confetti, Sparkle, Splash };

  ParticleSystem::Effect Kind = Effect::Smoke;
  sb::Color Color = sb::Color::White();
  int MaxParticles = 100;
  float EmissionRate = 20;  // particles per second while playing
  bool PlayOnEnable = false;
  // Moves with real time rather than the game's, so a burst plays out while the game stands
  // still (a splash as the level fails).
  bool RealTime = false;

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // How many times Play was called; lets a renderer restart a burst.
  int PlayCount() const { return playCount_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
  int playCount_ = 0;
};

}  // namespace sb
