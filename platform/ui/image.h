#pragma once

#include <memory>

#include "platform/ui/graphic.h"
#include "platform/ui/picture.h"

namespace sb {

// A rectangle of colour or a picture, optionally filled only in part.
class Image : public Graphic {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial };

  std::shared_ptr<const sb::Picture> Picture;
  float FillAmount = 1;  // 0 … 1
  FillMethod Fill = FillMethod::Horizontal;
  bool PreserveAspect = false;
};

}  // namespace sb
