#pragma once

#include "platform/engine/component.h"
#include "platform/math/color.h"

namespace sb {

// An icon on the minimap at its object's position, shown while the component is enabled.
class MinimapMarker : public Component {
 public:
  sb::Color Color = sb::Color::Yellow();
  float Size = 1;
};

}  // namespace sb
