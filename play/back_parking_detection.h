#pragma once

#include "play/reversing_sensor.h"

namespace sb {

class Player;

// A reversing sensor of the play scene's bus; children of the bus's ParkingDetection object.
class BackParkingDetection : public ReversingSensor {
 public:
  sb::Player* Player = nullptr;

 protected:
  bool* BusFlag(Corner corner) const override;
};

}  // namespace sb
