#pragma once

#include "platform/engine/component.h"
#include "platform/math/color.h"

namespace sb {

enum class LightShadows { None, Hard, Soft };

// A light of the scene; a directional one lights everything along its transform's forward axis.
class Light : public Component {
 public:
  enum class Kind { Directional, Point, Spot };

  Light::Kind Type = Kind::Directional;
  sb::Color Color = sb::Color::White();
  float Intensity = 1;
  float Range = 10;  // point and spot lights
  LightShadows Shadows = LightShadows::Soft;
};

}  // namespace sb
