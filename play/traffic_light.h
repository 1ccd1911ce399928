#pragma once

#include "platform/engine/component.h"

namespace sb {

// One signal head at a junction, facing the cars of one approach. The traffic sets `State`
// every step; the looks read it to light the right lamp.
class TrafficLight : public Component {
 public:
  enum class Colour { Red, Amber, Green };

  Colour State = Colour::Red;
  int Node = -1;  // the junction, in the road network
  int Road = -1;  // the road its cars come in on
};

}  // namespace sb
