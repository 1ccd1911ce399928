#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine/service.h"
#include "platform/math/color.h"
#include "platform/ui/picture.h"

namespace sb {

class World;

// The interface's pictures, painted in code: the sunny backdrop behind the menus, the coin,
// the steering wheel and pedals of the on-screen controls, and a bus seen from the side for
// the bus stand until its turning model is shown there. Each is painted once for the World, on
// first use, and shared by every scene built after: nothing draws into them, and painting them
// again for every scene build was most of what building an interface cost.
class InterfaceArt : public Service {
 public:
  static InterfaceArt& Of(World& world);

  std::shared_ptr<Picture> Backdrop();
  std::shared_ptr<Picture> Coin();
  std::shared_ptr<Picture> SteeringWheel();
  std::shared_ptr<Picture> Pedal(bool accelerator);
  std::shared_ptr<Picture> BusSide(Color body);

 private:
  static std::shared_ptr<Picture> PaintBackdrop();
  static std::shared_ptr<Picture> PaintCoin();
  static std::shared_ptr<Picture> PaintSteeringWheel();
  static std::shared_ptr<Picture> PaintPedal(bool accelerator);
  static std::shared_ptr<Picture> PaintBusSide(Color body);

  template <class Paint>
  std::shared_ptr<Picture> Cached(const std::string& key, Paint paint);

  std::map<std::string, std::shared_ptr<Picture>, std::less<>> pictures_;
};

}  // namespace sb
