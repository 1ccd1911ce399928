#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/ui/picture.h"

namespace sb {

// A model turning on a stand, drawn by the renderer into `Output` every frame (a picture the
// interface shows with an Image: set `image.Picture = stand.Output`). Headless runs draw
// nothing: the picture stays blank with the model's name as its label.
class ModelStand : public Component {
 public:
  std::string Model = "bus_classic";
  float TurnDegreesPerSecond = 30;
  float Distance = 0;  // metres from the model's centre; 0 frames it whole
  sb::Color Background = sb::Color::Clear();
  int Width = 640;
  int Height = 400;
  // Filled by the renderer; its Revision goes up with every drawing.
  std::shared_ptr<Picture> Output;

 protected:
  void Awake() override;
};

}  // namespace sb
