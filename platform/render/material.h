#pragma once

#include <memory>
#include <string>

#include "platform/math/color.h"

namespace sb {

// How a surface (or the sky) is drawn. Shared between renderers; swapping the shared pointer
// on a renderer swaps its look.
struct Material {
  std::string Name;
  sb::Color Color = sb::Color::White();
  // Sky materials: the colour at the horizon (Color is the zenith).
  sb::Color HorizonColor = sb::Color::White();
  // Sky materials: how wet the weather makes the world (0 dry … 1 pouring): rain falls, roads
  // darken and shine, fog closes in and vehicles drive with their lamps on.
  float Wetness = 0;

  static std::shared_ptr<const Material> Make(std::string name, sb::Color color) {
    auto m = std::make_shared<Material>();
    m->Name = std::move(name);
    m->Color = color;
    m->HorizonColor = color;
    return m;
  }
};

}  // namespace sb
