#pragma once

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
};

}  // namespace sb
