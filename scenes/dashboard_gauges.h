#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/component.h"

namespace sb {

class CarController;
class GameObject;
class Player;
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

 private:
  // The bus's car controller, looked for among its components again only when the bus or the
  // world's hierarchy changed (a search by type was most of a frame's readout).
  const CarController* CarOf(const Player* bus);

  const Player* bus_ = nullptr;
  const CarController* car_ = nullptr;
  std::uint64_t version_ = 0;
};

}  // namespace sb
