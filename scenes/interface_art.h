#pragma once

#include <memory>

#include "platform/math/color.h"
#include "platform/ui/picture.h"

namespace sb {

// The interface's pictures, painted in code at build time: the sunny backdrop behind the menus,
// the coin, the steering wheel and pedals of the on-screen controls, and a bus seen from the
// side for the bus stand until its turning model is shown there.
class InterfaceArt {
 public:
  static std::shared_ptr<Picture> Backdrop();
  static std::shared_ptr<Picture> Coin();
  static std::shared_ptr<Picture> SteeringWheel();
  static std::shared_ptr<Picture> Pedal(bool accelerator);
  static std::shared_ptr<Picture> BusSide(Color body);
};

}  // namespace sb
