#pragma once

#include <vector>

#include "platform/engine/service.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace sb {

// The player's devices as the game reads them: keyboard, one gamepad, pointers (mouse or
// touches) on the interface canvas, and the phone's accelerometer. The desktop serves it from
// its window; headless runs and tests set the values by hand.
class Input : public Service {
 public:
  enum class Key {
    Up,
    Down,
    Left,
    Right,
    W,
    A,
    S,
    D,
    Space,
    Escape,
    Enter,
    H,
    E,
    Q,
    R,
    N,
    C,
    Count
  };
  enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
  enum class GamepadButton {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Back,
    Start,
    Count
  };

  // A pressed pointer, in canvas reference pixels (1920 × 1080, Y up). Ids are stable while it
  // stays down.
  struct Pointer {
    int Id = 0;
    Vector2 Position;
  };

  virtual bool GetKey(Key key) const = 0;
  virtual float GetAxis(GamepadAxis axis) const = 0;  // sticks −1 … 1, triggers 0 … 1
  virtual bool GetButton(GamepadButton button) const = 0;
  virtual std::vector<Pointer> Pointers() const = 0;
  // In units of g, device axes: X to the right of the screen, Y up it, Z out of it.
  virtual Vector3 Accelerometer() const = 0;
};

}  // namespace sb
