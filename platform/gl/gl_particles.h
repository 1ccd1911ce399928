#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/matrix4.h"
#include "platform/math/vector3.h"
#include "platform/render/particle_system.h"

namespace sb {

class GlProgram;
class Random;

// Simulates what the scene's particle systems emit and draws it as soft camera-facing quads in
// one instanced call (confetti flat over the view). Rain falls round the camera while the sky
// is wet, whether or not an emitter asks for it. Needs a current GL context.
class GlParticles {
 public:
  struct View {
    Vector3 CameraPosition;
    Vector3 CameraForward;
    float Wetness = 0;
    int MaxPerEffect = 600;
    float RealDeltaTime = 0;  // for the emitters that count real time
  };

  GlParticles();
  GlParticles(const GlParticles&) = delete;
  GlParticles& operator=(const GlParticles&) = delete;
  ~GlParticles();

  // Emits and moves particles by `dt` seconds.
  void Update(const std::vector<const ParticleSystem*>& emitters, float dt, const View& view);
  // Returns the number of draw calls made (0 or 1).
  int Draw(const Matrix4& viewProj, Vector3 right, Vector3 up, float aspect);
  void Forget(const ParticleSystem* emitter) { emitters_.erase(emitter); }
  std::size_t Live() const;

 private:
  struct Particle {
    Vector3 Position, Velocity;
    float Age = 0, Life = 1, Size = 0.2f, Grow = 0, Spin = 0, SpinRate = 0, Stretch = 1;
    sb::Color Tint;
    bool Additive = false;
    bool Screen = false;
    float Gravity = 0;
  };
  struct Emitter {
    std::vector<Particle> Particles;
    int PlayCount = 0;
    float Carry = 0;  // fractions of a particle owed from earlier frames
  };
  void Emit(const ParticleSystem& system, Emitter& e, int count);
  void Step(std::vector<Particle>& particles, float dt);
  void UpdateRain(float dt, const View& view);
  float Unit();  // 0 … 1

  std::unordered_map<const ParticleSystem*, Emitter> emitters_;
  std::vector<Particle> rain_;
  std::vector<float> instances_;
  unsigned vao_ = 0;
  unsigned buffer_ = 0;
  std::size_t bufferBytes_ = 0;
  std::uint32_t seed_ = 12345;
  std::unique_ptr<GlProgram> program_;
};

}  // namespace sb
