#pragma once

#include "platform/engine/component.h"

namespace sb {

class Slider;

// The gear lever: a Slider on the same object, 0 … 1. Position 0 is drive (value 0), 1 neutral
// (values up to 0.5), 2 reverse (above 0.5). A change of position puts the player's vehicle in
// that gear; every change of value is reported to the vehicle controls' gear-lever handlers.
class GearLever : public Component {
 public:
  enum class Position { Drive = 0, Neutral = 1, Reverse = 2 };

  static Position PositionOf(float value);
  Position Current() const { return position_; }
  Slider* Lever() const { return slider_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnValueChanged(float value);

  Slider* slider_ = nullptr;
  int listener_ = 0;
  Position position_ = Position::Drive;
};

}  // namespace sb
