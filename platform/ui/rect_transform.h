#pragma once

#include "platform/engine/component.h"
#include "platform/math/vector2.h"
#include "platform/ui/rect.h"

namespace sb {

// Places an interface element inside its parent's rectangle (or the canvas), by anchors,
// pivot, anchored position and size. The object's local scale scales it (and its children)
// about its pivot; the transform's local position (x, y) moves it on top of AnchoredPosition,
// which is what position tweens change.
class RectTransform : public Component {
 public:
  Vector2 AnchorMin{0.5f, 0.5f};
  Vector2 AnchorMax{0.5f, 0.5f};
  Vector2 Pivot{0.5f, 0.5f};
  Vector2 AnchoredPosition;
  Vector2 SizeDelta{100, 100};

  // Convenience for builders: anchored at one point of the parent with a fixed size.
  void Place(Vector2 anchor, Vector2 position, Vector2 size) {
    AnchorMin = AnchorMax = anchor;
    AnchoredPosition = position;
    SizeDelta = size;
  }
  // Fills the parent, inset by `margin` on every side.
  void Stretch(float margin = 0) {
    AnchorMin = {0, 0};
    AnchorMax = {1, 1};
    AnchoredPosition = {0, 0};
    SizeDelta = {-2 * margin, -2 * margin};
  }

  // The rectangle on the canvas, scale included.
  Rect CanvasRect() const;
  // The rectangle this element's children are laid out in (scale included).
  static Rect ParentRectOf(const GameObject& object);
};

}  // namespace sb
