#pragma once

#include <functional>

#include "platform/engine/component.h"

namespace sb {

class CarController;
class GameObject;
class Image;
class Text;

// The dashboard's readouts for the bus being driven: its speed, its gear, and while it stands
// on a stop the stop's progress, which the bus keeps in its own bar (Player::ParkingImage).
// Reads the bus each frame; with no bus the readouts stand at rest.
class DashboardGauges : public Component {
 public:
  // The bus being driven and its stop bar, either null.
  struct Bus {
    const CarController* Car = nullptr;
    const Image* StopBar = nullptr;
  };
  // Where the bus is read from; unset, it is the level's (Player::Instance).
  std::function<Bus()> Source;
  Text* SpeedText = nullptr;
  Text* GearText = nullptr;
  GameObject* StopGauge = nullptr;  // shown only while the stop's bar is filling or full
  Image* StopFill = nullptr;

  // What the gear readout says: R, N, or the forward gear counted from 1.
  static const char* GearLetter(int gear, bool neutral);

 protected:
  void Update() override;
};

}  // namespace sb
