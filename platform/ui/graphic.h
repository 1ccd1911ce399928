#pragma once

#include "platform/engine/component.h"
#include "platform/math/color.h"

namespace sb {

// Something drawn on the canvas. A raycast target catches pointer presses: a button behind
// it cannot be pressed, which is how an open panel blocks the interface below it.
class Graphic : public Component {
 public:
  sb::Color Color = sb::Color::White();
  bool RaycastTarget = true;

  float Alpha() const { return Color.a; }
  void SetAlpha(float alpha) { Color.a = alpha; }
};

}  // namespace sb
