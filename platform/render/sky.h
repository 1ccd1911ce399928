#pragma once

#include <memory>

#include "platform/engine/service.h"
#include "platform/render/material.h"

namespace sb {

class World;

// The world's sky: what the renderer clears the background with.
class Sky : public Service {
 public:
  // The world's sky, registered on first use so that any scene can set it.
  static Sky& Of(World& world);

  std::shared_ptr<const sb::Material> Material;
};

}  // namespace sb
