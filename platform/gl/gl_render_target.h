#pragma once

namespace sb {

// An offscreen framebuffer (colour texture and depth) the world is drawn into at a size other
// than the window's, then copied onto the window or read back. Needs a current GL context.
class GlRenderTarget {
 public:
  GlRenderTarget() = default;
  GlRenderTarget(const GlRenderTarget&) = delete;
  GlRenderTarget& operator=(const GlRenderTarget&) = delete;
  ~GlRenderTarget();

  // Makes the target `width` × `height` (reallocating only on a change) and draws into it.
  void Bind(int width, int height);
  // The colour texture (linear filtering, clamped at the edges).
  unsigned ColorTexture() const { return color_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  void Release();

  unsigned framebuffer_ = 0;
  unsigned color_ = 0;
  unsigned depth_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace sb
