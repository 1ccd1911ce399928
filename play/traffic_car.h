#pragma once

#include "platform/engine/component.h"

namespace sb {

// A car, van or bus of the town's traffic. The traffic system drives it along the road network
// and writes where it is; the car's own object carries its kinematic body, collider and model.
class TrafficCar : public Component {
 public:
  enum class Kind { Car, Van, Bus };

  Kind Type = Kind::Car;
  float Length = 4.4f;  // metres, bumper to bumper
  float Width = 1.8f;

  // --- written by the traffic system ----------------------------------------------------
  int Lane = -1;  // the lane it is on or has just left
  int Turn = -1;  // the turn it is making (OnTurn) or will make at the lane's end
  bool OnTurn = false;
  float Along = 0;            // metres along the lane or the turn, of the car's centre
  float Speed = 0;            // metres per second
  float StoppedFor = 0;       // seconds at a standstill
  bool BlockedByBus = false;  // standing because the player's bus is in the way
};

}  // namespace sb
