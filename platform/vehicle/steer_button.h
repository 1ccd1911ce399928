#pragma once

#include "platform/vehicle/hold_widget.h"

namespace sb {

// Steer left or right at full lock while held (the touch-buttons control mode).
class SteerButton : public HoldWidget {
 public:
  enum class Side { Left, Right };
  sb::SteerButton::Side ButtonSide = Side::Left;

  // −1, 0 or 1.
  float Value() const { return IsHeld() ? (ButtonSide == Side::Left ? -1.0f : 1.0f) : 0.0f; }
};

}  // namespace sb
