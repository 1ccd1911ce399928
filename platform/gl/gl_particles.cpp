/*
 * Simulates particles on the CPU and draws them all as instanced quads in a single call. Update
 * starts bursts or steady emission for each system it is given, moves that system's particles,
 * then tops up and moves a separate pool of rain sized by the view's wetness. Draw packs both
 * groups into one float array, uploads it and blends it over the picture. Per-system state is
 * keyed by the system's address and lasts from one Update to the next.
 */
#include "platform/gl/gl_particles.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/world_shaders.h"

namespace sb {
namespace {

// Three vectors of four: position and size, premultiplied colour, then spin, stretch, screen flag
// and a zero. The constructor's attribute setup and the packing in Draw must both match this.
constexpr int kFloatsPerParticle = 12;
constexpr float kRainBox = 22;  // metres round the camera that rain fills
constexpr Color kConfettiColours[] = {{1.0f, 0.76f, 0.05f, 1},  {0.18f, 0.75f, 0.42f, 1},
                                      {0.9f, 0.28f, 0.3f, 1},   {0.23f, 0.48f, 0.84f, 1},
                                      {0.84f, 0.82f, 0.96f, 1}, {0.95f, 0.65f, 0.35f, 1}};

}  // namespace

// The vertex array records buffer_ with each attribute, so the layout is set once here and stays
// valid when Draw reallocates the buffer's storage. A GL context must be current.
GlParticles::GlParticles()
    : program_(std::make_unique<GlProgram>(WorldShaders::kParticleVertex,
                                           WorldShaders::kParticleFragment, "particle")) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  for (unsigned i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, kFloatsPerParticle * sizeof(float),
                          reinterpret_cast<void*>(i * 4 * sizeof(float)));
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
}

GlParticles::~GlParticles() {
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vao_);
}

// A linear congruential step. Dropping the low 8 bits of a 32-bit seed leaves 24, which a float
// holds exactly, so the result is at least 0 and stays below 1.
float GlParticles::Unit() {
  seed_ = seed_ * 1664525u + 1013904223u;
  return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

std::size_t GlParticles::Live() const {
  std::size_t n = rain_.size();
  for (const auto& [key, e] : emitters_) n += e.Particles.size();
  return n;
}

// Appends `count` new particles at the system's place, with start values chosen by its kind. It
// checks no limit itself; Update works out the count.
void GlParticles::Emit(const ParticleSystem& system, Emitter& e, int count) {
  const Transform& t = system.Object().GetTransform();
  const Vector3 at = t.Position();
  const Vector3 back = -t.Forward();
  for (int i = 0; i < count; ++i) {
    Particle p;
    const Vector3 jitter{Unit() - 0.5f, Unit() - 0.5f, Unit() - 0.5f};
    switch (system.Kind) {
      case ParticleSystem::Effect::Smoke: {
        p.Position = at + jitter * 0.15f;
        p.Velocity = back * 0.9f + Vector3::Up() * 1.1f + jitter * 0.5f;
        p.Life = 1.4f + 0.6f * Unit();
        // Size grows by 0.9 a second: a puff living 1.4 s ends near 1.61.
        p.Size = 0.35f;
        p.Grow = 0.9f;
        const float grey = 0.45f + 0.15f * Unit();
        p.Tint = {grey, grey, grey, 0.45f};
        break;
      }
      case ParticleSystem::Effect::Sparkle: {
        p.Position = at + jitter * 0.6f;
        p.Velocity = jitter.Normalized() * (2.0f + 2.0f * Unit()) + Vector3::Up() * 1.5f;
        p.Life = 0.45f + 0.35f * Unit();
        p.Size = 0.28f;
        // Shrinking by 0.3 a second over a life of at most 0.8 s leaves about 0.04, still above
        // the floor in Step.
        p.Grow = -0.3f;
        // The zero alpha does no harm: Draw scales additive colours by the fade alone.
        p.Tint = {1.0f, 0.82f, 0.25f, 0};
        p.Additive = true;
        p.Gravity = 3;
        break;
      }
      case ParticleSystem::Effect::Splash: {
        // White spray thrown out and up along both sides of what went in (the emitter faces
        // along it), so it shows beside the bus rather than inside it and reads on the water.
        const float side = jitter.x < 0 ? -1.0f : 1.0f;
        // The sign of the jitter picks the side; drops then start 1.4 to 2 units out and up to 5
        // forward or back.
        const Vector3 right = t.Right();
        p.Position = at + right * (side * (1.4f + 0.6f * Unit())) + t.Forward() * (jitter.z * 10) +
                     Vector3::Up() * 0.3f;
        p.Velocity = right * (side * (1.5f + 2.5f * Unit())) + Vector3::Up() * (4 + 4 * Unit()) +
                     t.Forward() * (jitter.y * 3);
        p.Life = 0.9f + 0.6f * Unit();
        p.Size = 0.55f;
        p.Grow = 0.5f;
        p.Tint = {0.95f, 0.98f, 1.0f, 0.9f};
        p.Gravity = 9.8f;
        break;
      }
      case ParticleSystem::Effect::Confetti: {
        p.Screen = true;
        // Screen particles don't use the emitter's position: x lies in -1.1 … 1.1 and y starts
        // between 1.05 and 1.55, then falls.
        p.Position = {Unit() * 2.2f - 1.1f, 1.05f + Unit() * 0.5f, 0};
        p.Velocity = {(Unit() - 0.5f) * 0.3f, -0.35f - 0.35f * Unit(), 0};
        p.Life = 3.5f;
        p.Size = 0.02f + 0.015f * Unit();
        p.Spin = Unit() * 6.28f;
        p.SpinRate = (Unit() - 0.5f) * 10;
        // 0.5 picks entry 3 of the six; the remainder keeps the index in range however the product
        // rounds.
        const auto k = static_cast<std::size_t>(Unit() * std::size(kConfettiColours)) %
                       std::size(kConfettiColours);
        p.Tint = kConfettiColours[k];
        break;
      }
      case ParticleSystem::Effect::Rain:
        return;  // rain is the sky's, see UpdateRain
    }
    // White means "keep the effect's own colour". Another colour replaces red, green and blue
    // only, so the effect's alpha stays.
    if (system.Color != Color::White() && system.Kind != ParticleSystem::Effect::Confetti) {
      p.Tint = {system.Color.r, system.Color.g, system.Color.b, p.Tint.a};
    }
    e.Particles.push_back(p);
  }
}

// Velocity changes before position, so gravity already acts within the same step. Particles that
// have reached their life are removed after the move.
void GlParticles::Step(std::vector<Particle>& particles, float dt) {
  for (Particle& p : particles) {
    p.Age += dt;
    p.Velocity.y -= p.Gravity * dt;
    // Spin shifts the phase, so the pieces don't all sway in unison.
    if (p.Screen) p.Velocity.x += std::sin(p.Age * 3 + p.Spin) * 0.2f * dt;
    p.Position += p.Velocity * dt;
    // The floor stops a negative Grow from turning the size negative.
    p.Size = std::max(0.01f, p.Size + p.Grow * dt);
    p.Spin += p.SpinRate * dt;
  }
  std::erase_if(particles, [](const Particle& p) { return p.Age >= p.Life; });
}

// Keeps the pool at wetness × MaxPerEffect drops: 0.5 with a maximum of 400 gives 200. Drops don't
// age; they are reused when they leave the box.
void GlParticles::UpdateRain(float dt, const View& view) {
  const auto want = static_cast<std::size_t>(std::clamp(view.Wetness, 0.0f, 1.0f) *
                                             static_cast<float>(view.MaxPerEffect));
  // The box of rain sits a little ahead of the camera, where the eye looks.
  const Vector3 centre = view.CameraPosition + view.CameraForward * (kRainBox * 0.4f);
  while (rain_.size() < want) {
    Particle p;
    // New drops fill the height from 2 below the centre to 14 above it, so rain that has just
    // begun is already in the air at every level.
    p.Position = centre + Vector3{(Unit() - 0.5f) * 2 * kRainBox, Unit() * 16 - 2,
                                  (Unit() - 0.5f) * 2 * kRainBox};
    p.Velocity = {0.8f, -14 - 3 * Unit(), 0.3f};
    // Above the 1e8 limit in Draw, which therefore leaves rain unfaded.
    p.Life = 1e9f;
    p.Size = 0.035f;
    p.Stretch = 14;
    p.Tint = {0.55f, 0.6f, 0.68f, 0.45f};
    rain_.push_back(p);
  }
  if (rain_.size() > want) rain_.resize(want);
  for (Particle& p : rain_) {
    p.Position += p.Velocity * dt;
    const Vector3 d = p.Position - centre;
    // A drop below height 0 or over 22 units from the centre in x or z re-enters 10 to 16 above
    // the current centre, which makes the rain follow the camera.
    if (p.Position.y < 0 || std::abs(d.x) > kRainBox || std::abs(d.z) > kRainBox) {
      p.Position = centre + Vector3{(Unit() - 0.5f) * 2 * kRainBox, 10 + Unit() * 6,
                                    (Unit() - 0.5f) * 2 * kRainBox};
    }
  }
}

void GlParticles::Update(const std::vector<const ParticleSystem*>& emitters, float dt,
                         const View& view) {
  for (const ParticleSystem* system : emitters) {
    Emitter& e = emitters_[system];
    const int cap = std::min(system->MaxParticles, view.MaxPerEffect);
    const bool burst = system->Kind == ParticleSystem::Effect::Sparkle ||
                       system->Kind == ParticleSystem::Effect::Splash;
    // Only a difference is noticed, so several plays between two updates give one burst.
    if (system->PlayCount() != e.PlayCount) {
      e.PlayCount = system->PlayCount();
      if (burst) Emit(*system, e, std::min(cap, 40));
      if (system->Kind == ParticleSystem::Effect::Confetti) Emit(*system, e, std::min(cap, 150));
    }
    // A real-time system (confetti over the results, a splash as the level fails) emits and
    // moves while the game's clock stands still.
    const float delta = system->RealTime ? view.RealDeltaTime : dt;
    if (system->IsPlaying() && !burst) {
      // Carry holds the fraction of a particle left over between frames: at 10 a second and 0.016
      // s a frame it gains 0.16, so one appears on the seventh frame.
      e.Carry += system->EmissionRate * delta;
      const int room = cap - static_cast<int>(e.Particles.size());
      const int n = std::min(static_cast<int>(e.Carry), std::max(room, 0));
      // The whole part goes even when there was no room for it; otherwise a backlog would burst
      // out once particles died.
      e.Carry -= static_cast<float>(static_cast<int>(e.Carry));
      Emit(*system, e, n);
    }
    // Runs for stopped systems too, so particles already in the air finish their lives.
    Step(e.Particles, delta);
  }
  UpdateRain(dt, view);
}

// Returns the number of draw calls made: 0 when nothing is alive, otherwise 1.
int GlParticles::Draw(const Matrix4& viewProj, Vector3 right, Vector3 up, float aspect) {
  instances_.clear();
  auto add = [this](const Particle& p) {
    const float fade = p.Life > 1e8f ? 1.0f : std::clamp(1.0f - p.Age / p.Life, 0.0f, 1.0f);
    const float a = p.Tint.a * fade;
    // Premultiplied: an additive particle keeps its colour and adds no coverage.
    const float k = p.Additive ? fade : a;
    instances_.insert(
        instances_.end(),
        {p.Position.x, p.Position.y, p.Position.z, p.Size, p.Tint.r * k, p.Tint.g * k, p.Tint.b * k,
         p.Additive ? 0.0f : (p.Screen ? fade : a), p.Spin, p.Stretch, p.Screen ? 1.0f : 0.0f, 0});
  };
  for (const auto& [key, e] : emitters_) {
    for (const Particle& p : e.Particles) add(p);
  }
  for (const Particle& p : rain_) add(p);
  if (instances_.empty()) return 0;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const std::size_t bytes = instances_.size() * sizeof(float);
  if (bytes > bufferBytes_) {
    // At least doubling keeps reallocations rare: with room for 100 particles (4800 bytes),
    // needing 101 allocates 9600.
    bufferBytes_ = std::max(bytes, bufferBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
  program_->Use();
  glUniformMatrix4fv(program_->Uniform("uViewProj"), 1, GL_FALSE, viewProj.Data());
  glUniform3f(program_->Uniform("uRight"), right.x, right.y, right.z);
  glUniform3f(program_->Uniform("uUp"), up.x, up.y, up.z);
  glUniform1f(program_->Uniform("uAspect"), aspect);
  glEnable(GL_BLEND);
  // With premultiplied colours an alpha of 0 leaves the background whole, so additive and ordinary
  // particles share this one blend mode and draw.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Without depth writes, a particle can't cut holes in those drawn after it. The mask is restored
  // below, since it would also block later depth clears.
  glDepthMask(GL_FALSE);
  // Every attribute advances per instance, so the four corners can differ only through the
  // shader's vertex number.
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4,
                        static_cast<GLsizei>(instances_.size() / kFloatsPerParticle));
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return 1;
}

}  // namespace sb
