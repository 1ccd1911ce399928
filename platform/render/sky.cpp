/*
 * Finds the world's sky service, or adds one with no material yet, so later calls share it.
 */
#include "platform/render/sky.h"

#include "platform/engine/world.h"

namespace sb {

Sky& Sky::Of(World& world) {
  if (Sky* sky = world.Services().Get<Sky>()) return *sky;
  return world.Services().Add<Sky>(std::make_unique<Sky>());
}

}  // namespace sb
