#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/service.h"
#include "platform/math/color.h"

namespace sb {

class GameObject;

// Draws the 3D world into the current OpenGL 3.3 context: the sky colour, a ground plane and
// every active mesh renderer as a lit box of its size times its transform's scale (an object
// with a solid box collider and no mesh as a grey box of the collider), seen from
// the scene's current camera and lit by its first directional light. All boxes go out in one
// instanced draw call, so thousands cost little. Needs a current context from construction to
// destruction.
class GlRenderer : public Service {
 public:
  GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;
  ~GlRenderer() override;

  // The size of the framebuffer to draw into, in pixels.
  void SetViewportSize(int width, int height);
  void OnRender(World& world) override;

  // How many boxes the last frame drew.
  std::size_t DrawnBoxes() const { return instanceCount_; }
  // The ground's colour; the scenes' own roads and lots lie on it.
  sb::Color GroundColor{0.36f, 0.47f, 0.31f, 1};

 private:
  void Collect(const GameObject& object);
  void AddBox(const float* model, sb::Color color);

  unsigned program_ = 0;
  unsigned vao_ = 0;
  unsigned meshBuffer_ = 0;
  unsigned instanceBuffer_ = 0;
  int width_ = 1;
  int height_ = 1;
  std::vector<float> instances_;
  std::size_t instanceCount_ = 0;
  std::size_t bufferBytes_ = 0;
  // Uniform locations.
  int viewProj_ = -1, lightDir_ = -1, lightColor_ = -1, ambient_ = -1, cameraPos_ = -1,
      fogColor_ = -1, fogRange_ = -1;
};

}  // namespace sb
