#pragma once

#include "platform/vehicle/hold_widget.h"

namespace sb {

// The accelerator or the brake pedal: fully pressed while held. A press is reported to the
// vehicle controls' pedal handlers with the pedal's object name.
class Pedal : public HoldWidget {
 public:
  enum class Kind { Accelerator, Brake };
  Kind PedalKind = Kind::Accelerator;

  float Amount() const { return IsHeld() ? 1.0f : 0.0f; }

 protected:
  void OnPressed(Vector2 point) override;
};

}  // namespace sb
