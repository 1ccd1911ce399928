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
  // The look of a plain or pictured rectangle: corners rounded by this many canvas pixels, and
  // a soft shadow this wide under it (0: none).
  float CornerRadius = 0;
  float Shadow = 0;
  // Above 0, only a frame this many canvas pixels wide is drawn: a highlight round what it is on.
  float Outline = 0;
};

}  // namespace sb
