#pragma once

#include "platform/engine/component.h"

namespace sb {

// A person walking the town's pavements. The crowd moves it and writes how it walks; the looks
// read `Speed` to swing its limbs.
class Pedestrian : public Component {
 public:
  float Speed = 0;  // metres per second; 0 while standing
};

}  // namespace sb
