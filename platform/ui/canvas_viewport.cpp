/*
 * Converts points between window pixels and canvas units, using a scale and origin fixed at
 * construction.
 */
#include "platform/ui/canvas_viewport.h"

#include <algorithm>

#include "platform/ui/canvas.h"

namespace sb {

CanvasViewport::CanvasViewport(int windowWidth, int windowHeight)
    : width_(std::max(windowWidth, 0)), height_(std::max(windowHeight, 0)) {
  const Vector2 ref = Canvas::kReferenceResolution;
  // The smaller ratio makes both sides fit: a 960 × 1080 window gives scale 0.5 and origin (0,
  // 270).
  scale_ = std::min(width_ / ref.x, height_ / ref.y);
  origin_ = {(width_ - ref.x * scale_) * 0.5f, (height_ - ref.y * scale_) * 0.5f};
}

std::optional<Vector2> CanvasViewport::ToCanvas(Vector2 windowPoint) const {
  // An empty window has scale 0, which would divide by zero below.
  if (scale_ <= 0) return std::nullopt;
  const Vector2 ref = Canvas::kReferenceResolution;
  const float x = (windowPoint.x - origin_.x) / scale_;
  // Flips Y: in that window, pixel (480, 540) maps to canvas point (960, 540).
  const float y = ref.y - (windowPoint.y - origin_.y) / scale_;
  if (x < 0 || x > ref.x || y < 0 || y > ref.y) return std::nullopt;
  return Vector2{x, y};
}

Vector2 CanvasViewport::ToWindow(Vector2 canvasPoint) const {
  const Vector2 ref = Canvas::kReferenceResolution;
  return {origin_.x + canvasPoint.x * scale_, origin_.y + (ref.y - canvasPoint.y) * scale_};
}

}  // namespace sb
