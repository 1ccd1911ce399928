#pragma once

#include <memory>
#include <string>

#include "platform/math/color.h"
#include "platform/ui/picture.h"

namespace sb {

class GameObject;

// What the house ads advertise: a few made-up games of the studio's own, each with a picture
// painted in code, a title, a line about it and a call to action. Banners and the full-screen
// ad take one by a number, so that each slot keeps showing the same advert.
class HouseAdArt {
 public:
  struct Advert {
    const char* Title;
    const char* Tagline;
    const char* CallToAction;
    Color Accent;
  };

  static int Count();
  static const Advert& Pick(int index);
  // The advert's scene, `width` × `height` pixels.
  static std::shared_ptr<Picture> Scene(int index, int width, int height);
  // Dresses a banner's object (which shows the scene) with its title, a call to action and the
  // "Ad" mark; wide banners read left to right, tall ones top to bottom.
  static void Dress(GameObject& banner, int index);
};

}  // namespace sb
