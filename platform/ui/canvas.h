#pragma once

#include "platform/engine/component.h"
#include "platform/math/vector2.h"
#include "platform/ui/rect.h"

namespace sb {

// The root of an interface: laid out at 1920 × 1080 reference pixels and scaled to the window.
// Canvases are drawn in ascending `SortOrder`; the persistent canvas sits above the scenes'.
class Canvas final : public Component {
 public:
  static constexpr Vector2 kReferenceResolution{1920, 1080};
  int SortOrder = 0;

  Rect CanvasRect() const { return Rect{{0, 0}, kReferenceResolution}; }
};

}  // namespace sb
