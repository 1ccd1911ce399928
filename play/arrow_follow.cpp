#include "play/arrow_follow.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "play/player.h"

namespace sb {

ArrowFollow* ArrowFollow::Instance(World& world) {
  return world.Instances().Get<ArrowFollow>();
}

void ArrowFollow::Awake() {
  GetWorld().Instances().Set(this);
}

void ArrowFollow::OnDestroy() {
  GetWorld().Instances().Clear(this);
}

void ArrowFollow::Start() {
  FindPlayer();
}

void ArrowFollow::FindPlayer() {
  if (Player* player = Player::Instance(GetWorld())) PlayerTarget = &player->GetTransform();
}

void ArrowFollow::Update() {
  if (!ArrowLookAtTarget) return;
  // The bus may be activated after the arrow's first frame; keep looking until it is there.
  if (!PlayerTarget) FindPlayer();
  Transform& self = GetTransform();
  // Turn from where the arrow is now, then follow the bus.
  if (ArrowTarget) self.LookAt(ArrowTarget->GetTransform().Position());
  if (PlayerTarget)
    self.SetPosition(PlayerTarget->Position() + Vector3{0, ArrowHeightFromPlayer, 0});
}

}  // namespace sb
