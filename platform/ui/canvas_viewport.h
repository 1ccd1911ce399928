#pragma once

#include <optional>

#include "platform/math/vector2.h"

namespace sb {

// Where the 1920 × 1080 interface canvas sits in a window: scaled to fit whole and centred,
// with bars on the sides that do not match its shape. Window pixels have their origin at the
// top left with Y down; canvas points at the bottom left with Y up.
class CanvasViewport {
 public:
  CanvasViewport() = default;
  CanvasViewport(int windowWidth, int windowHeight);

  int WindowWidth() const { return width_; }
  int WindowHeight() const { return height_; }
  // Window pixels per canvas reference pixel.
  float Scale() const { return scale_; }
  // The canvas's top-left corner in window pixels.
  Vector2 Origin() const { return origin_; }

  // The canvas point under a window pixel; nullopt on the bars or when the window is empty.
  std::optional<Vector2> ToCanvas(Vector2 windowPoint) const;
  Vector2 ToWindow(Vector2 canvasPoint) const;

 private:
  int width_ = 0;
  int height_ = 0;
  float scale_ = 0;
  Vector2 origin_;
};

}  // namespace sb
