#pragma once

namespace sb {

// The sun's depth texture: what the sun sees is drawn into it, and the world's shader compares
// against it with a few filtered taps for soft edges. Needs a current GL context.
class GlShadowMap {
 public:
  GlShadowMap() = default;
  GlShadowMap(const GlShadowMap&) = delete;
  GlShadowMap& operator=(const GlShadowMap&) = delete;
  ~GlShadowMap();

  // Sizes the map (reallocating only on a change), clears it and draws into it.
  void Begin(int size);
  unsigned Texture() const { return texture_; }
  int Size() const { return size_; }

 private:
  unsigned framebuffer_ = 0;
  unsigned texture_ = 0;
  int size_ = 0;
};

}  // namespace sb
