/*
 * Gathers cameras in scene order, scene roots before persistent ones, and picks the one the scene
 * is seen through.
 */
#include "platform/render/camera.h"

#include "platform/engine/world.h"

namespace sb {

namespace {

std::vector<Camera*> CamerasOf(const World& world, bool includeInactive) {
  std::vector<Camera*> cameras;
  for (const auto* roots : {&world.SceneRoots(), &world.PersistentRoots()}) {
    for (const auto& root : *roots) {
      for (Camera* c : root->GetComponentsInChildren<Camera>(includeInactive)) {
        cameras.push_back(c);
      }
    }
  }
  return cameras;
}

}  // namespace

Camera* Camera::Current(const World& world) {
  return Current(CamerasOf(world, false));
}

Camera* Camera::Current(const std::vector<Camera*>& cameras) {
  Camera* best = nullptr;
  for (Camera* c : cameras) {
    // An equal depth replaces the earlier pick, so active cameras of depths 0, 5 and 5 give the
    // third. The active test matters for lists from All.
    if (c->IsActiveAndEnabled() && (!best || c->Depth >= best->Depth)) best = c;
  }
  return best;
}

std::vector<Camera*> Camera::All(const World& world) {
  return CamerasOf(world, true);
}

}  // namespace sb
