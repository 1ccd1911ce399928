#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace sb {

// Draws a model from the model library by name (a file under data/models/). Content and scene
// builders name the kind of object; how it looks is the model file's business. Headless runs
// draw nothing, so the name is all that a test sees.
class ModelRenderer : public Component {
 public:
  std::string Model;               // e.g. "house", "tree", "bus_classic"
  Vector3 Scale = Vector3::One();  // multiplies the model's own metres
  Color Tint = Color::White();     // multiplies the model's tintable materials
  bool CastShadows = true;
};

}  // namespace sb
