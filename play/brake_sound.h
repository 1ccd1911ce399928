#pragma once

#include <string>

#include "platform/engine/component.h"

namespace sb {

class CarController;

// Sits on the brake pedal's object: pressing the pedal at more than 10 km/h plays the
// object's audio source (a squeal), pressing it slower is silent.
class BrakeSound : public Component {
 public:
  static constexpr float kMinimumSpeed = 10;  // km/h

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPedalPressed(const std::string& pedalName);
  CarController* BusController() const;
};

}  // namespace sb
