/*
 * Finds the outermost canvases by walking the object trees and keeps the list until the hierarchy
 * version changes.
 */
#include "platform/ui/canvas_directory.h"

#include "platform/engine/world.h"
#include "platform/ui/canvas.h"

namespace sb {
namespace {

void CollectOutermost(const std::vector<std::unique_ptr<GameObject>>& objects,
                      std::vector<Canvas*>& out) {
  for (const auto& o : objects) {
    if (auto* c = o->GetComponent<Canvas>()) {
      // Not descending here is what leaves nested canvases out.
      out.push_back(c);
    } else {
      CollectOutermost(o->Children(), out);
    }
  }
}

}  // namespace

std::vector<Canvas*> CanvasDirectory::Collect(const World& world) {
  std::vector<Canvas*> canvases;
  CollectOutermost(world.SceneRoots(), canvases);
  CollectOutermost(world.PersistentRoots(), canvases);
  return canvases;
}

const std::vector<Canvas*>& CanvasDirectory::Canvases(const World& world) {
  // The world pointer starts null, so the first call walks whatever the version is.
  if (world_ != &world || version_ != world.HierarchyVersion()) {
    canvases_ = Collect(world);
    world_ = &world;
    version_ = world.HierarchyVersion();
  }
  return canvases_;
}

}  // namespace sb
