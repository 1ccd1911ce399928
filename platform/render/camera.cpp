#include "platform/render/camera.h"

#include "platform/engine/world.h"

namespace sb {

Camera* Camera::Current(const World& world) {
  Camera* best = nullptr;
  for (const auto* roots : {&world.SceneRoots(), &world.PersistentRoots()}) {
    for (const auto& root : *roots) {
      for (Camera* c : root->GetComponentsInChildren<Camera>()) {
        if (c->IsActiveAndEnabled() && (!best || c->Depth >= best->Depth)) best = c;
      }
    }
  }
  return best;
}

}  // namespace sb
