/*
 * Gives the stand a blank, labelled picture when it wakes, so there is something to show before
 * the first drawing.
 */
#include "platform/render/model_stand.h"

#include <algorithm>

namespace sb {

void ModelStand::Awake() {
  // A picture assigned beforehand is kept, with its own size.
  if (Output) return;
  Output = std::make_shared<Picture>();
  Output->Width = std::clamp(Width, 16, 2048);
  Output->Height = std::clamp(Height, 16, 2048);
  Output->Pixels.assign(static_cast<std::size_t>(Output->Width) * Output->Height * 4, 0);
  Output->Label = Model;
}

}  // namespace sb
