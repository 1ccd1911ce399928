#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/service.h"
#include "platform/math/color.h"
#include "platform/ui/picture.h"

namespace sb {

class PicturePainter;
class World;

// The interface's pictures, painted in code: the sunny backdrop behind the menus, the coin,
// the steering wheel and pedals of the on-screen controls, and a bus seen from the side for
// the bus stand until its turning model is shown there. Each is made once for the World and
// shared by every scene built after: nothing draws into them, and painting them again for every
// scene build was most of what building an interface cost. Their pixels are painted when they
// are first shown (Picture::Painted), so a run without a window never paints them: the backdrop
// alone was most of the time to the first scene.
class InterfaceArt : public Service {
 public:
  static InterfaceArt& Of(World& world);

  std::shared_ptr<Picture> Backdrop();
  std::shared_ptr<Picture> Coin();
  std::shared_ptr<Picture> SteeringWheel();
  std::shared_ptr<Picture> Pedal(bool accelerator);
  std::shared_ptr<Picture> BusSide(Color body);

 private:
  static constexpr int kBackdropWidth = 960;
  static constexpr int kBackdropHeight = 540;

  static void PaintBackdrop(PicturePainter& p);
  static void PaintCoin(PicturePainter& p);
  static void PaintSteeringWheel(PicturePainter& p);
  static void PaintPedal(PicturePainter& p, bool accelerator);
  static void PaintBusSide(PicturePainter& p, Color body);

  std::shared_ptr<Picture> Cached(const std::string& key, int width, int height,
                                  std::function<void(PicturePainter&)> paint);

  std::map<std::string, std::shared_ptr<Picture>, std::less<>> pictures_;
};

}  // namespace sb
