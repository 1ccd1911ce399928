#pragma once

#include "platform/vehicle/hold_widget.h"

namespace sb {

// The horn button: sounds its object's audio source while it is held.
class Horn : public HoldWidget {
 protected:
  void OnPressed(Vector2 point) override;
  void OnReleased() override;
};

}  // namespace sb
