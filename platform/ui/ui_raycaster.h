#pragma once

#include <vector>

#include "platform/math/vector2.h"

namespace sb {

class Button;
class Canvas;
class GameObject;
class World;

// Finds what a press at a canvas point lands on, the way the interface is drawn: canvases in
// ascending sort order, each depth first, later siblings above earlier ones.
class UiRaycaster {
 public:
  explicit UiRaycaster(const World& world) : world_(world) {}

  // The topmost active raycast target under the point (an image, a text that asks for it, or a
  // button), or nullptr.
  GameObject* Raycast(Vector2 point) const;
  // The button a press at the point would press: the nearest button at or above the topmost
  // target, when it is pressable. nullptr when nothing, a non-button or a locked button is hit.
  Button* ButtonAt(Vector2 point) const;
  // Whether a press on the centre of `button` would reach it: active in the hierarchy,
  // pressable, and not covered by anything drawn above it.
  bool CanPress(const Button& button) const;
  // Canvases in drawing order.
  std::vector<Canvas*> CanvasesInDrawOrder() const;

 private:
  const World& world_;
};

}  // namespace sb
