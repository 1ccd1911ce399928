#include "play/play_scene_ui.h"

#include "platform/engine/world.h"

namespace sb {

PlaySceneUI* PlaySceneUI::Instance(World& world) {
  return world.Instances().Get<PlaySceneUI>();
}

void PlaySceneUI::Awake() {
  GetWorld().Instances().Set(this);
}

void PlaySceneUI::OnDestroy() {
  GetWorld().Instances().Clear(this);
}

}  // namespace sb
