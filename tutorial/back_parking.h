#pragma once

#include "play/reversing_sensor.h"

namespace sb {

class TutorialPlayer;

// A reversing sensor of the tutorial bus.
class BackParking : public ReversingSensor {
 public:
  TutorialPlayer* Player = nullptr;

 protected:
  bool* BusFlag(Corner corner) const override;
};

}  // namespace sb
