#pragma once

#include "platform/engine/component.h"

namespace sb {

class Transform;

// The route shown on the minimap, from a starting point to a destination. The logic only
// sets the two ends; finding and drawing the way between them is the minimap's own work.
class MinimapRoute : public Component {
 public:
  Transform* StartPoint = nullptr;
  Transform* Destination = nullptr;
};

}  // namespace sb
