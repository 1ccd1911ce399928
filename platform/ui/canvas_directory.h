#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/service.h"

namespace sb {

class Canvas;
class World;

// The outermost canvases of a world (a canvas inside another is drawn as part of it), scene
// objects first, then the persistent ones, each depth first. Finding them walks every object
// of the scene (a town has thousands), and the autopilot looks for buttons many times a second:
// a world that has this service walks again only after its hierarchy changed.
class CanvasDirectory : public Service {
 public:
  // The canvases of `world` now: the list of the last walk while the hierarchy is as it was.
  const std::vector<Canvas*>& Canvases(const World& world);

  // One walk over `world`, for a world without the service.
  static std::vector<Canvas*> Collect(const World& world);

 private:
  std::vector<Canvas*> canvases_;
  const World* world_ = nullptr;
  std::uint64_t version_ = 0;
};

}  // namespace sb
