#pragma once

#include <vector>

#include "platform/engine/component.h"

namespace sb {

class World;

// A viewpoint of the scene. The renderer draws through the active camera of highest `Depth`
// (the last one in scene order among equals); switching cameras is activating their objects.
class Camera : public Component {
 public:
  float FieldOfView = 60;  // vertical, degrees
  float NearClip = 0.3f;
  float FarClip = 1000;
  int Depth = 0;

  // The camera the scene is seen through, or nullptr.
  static Camera* Current(const World& world);
  // The one of `cameras` (in scene order) the scene is seen through, or nullptr.
  static Camera* Current(const std::vector<Camera*>& cameras);
  // Every camera of `world`, on inactive objects too, in scene order: a list to keep while the
  // world's hierarchy stays as it is (World::HierarchyVersion).
  static std::vector<Camera*> All(const World& world);
};

}  // namespace sb
