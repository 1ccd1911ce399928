#pragma once

#include "platform/engine/service.h"

namespace sb {

class SdlInput;

// The keyboard's and gamepad's game keys that are not driving: each does what its on-screen
// button does, and only when that button could be pressed now (a pause panel over the bus
// blocks the engine key as it blocks the button). Driving itself (throttle, brake, steering,
// handbrake) is read by the vehicle controls.
class DesktopShortcuts : public Service {
 public:
  explicit DesktopShortcuts(SdlInput& input) : input_(input) {}

  void OnFrameStart(World& world) override;

 private:
  void HoldHorn(World& world, bool held);

  SdlInput& input_;
  bool hornHeld_ = false;
};

}  // namespace sb
