/*
 * Gathers the markers under both the scene's and the persistent roots into one list of plain
 * pointers when the inset starts.
 */
#include "platform/minimap/minimap_inset.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/minimap/minimap_marker.h"

namespace sb {

void MinimapInset::Start() {
  // Emptied first, so running again lists no marker twice.
  markers_.clear();
  for (const auto* roots : {&GetWorld().SceneRoots(), &GetWorld().PersistentRoots()}) {
    for (const auto& root : *roots) {
      for (MinimapMarker* m : root->GetComponentsInChildren<MinimapMarker>(true)) {
        markers_.push_back(m);
      }
    }
  }
}

}  // namespace sb
