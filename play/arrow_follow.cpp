#include "play/arrow_follow.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/minimap/minimap_route.h"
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
  if (ArrowTarget) self.LookAt(AimPoint());
  if (PlayerTarget)
    self.SetPosition(PlayerTarget->Position() + Vector3{0, ArrowHeightFromPlayer, 0});
}

// Along the route when it leads to the arrow's target, at the target's height so the arrow
// tilts as it would towards the target itself; else the target.
Vector3 ArrowFollow::AimPoint() {
  const Vector3 target = ArrowTarget->GetTransform().Position();
  if (!Route || !PlayerTarget || Route->Destination != &ArrowTarget->GetTransform()) return target;
  // The minimap may be hidden: keep the route up to date from here as well.
  Route->Refresh();
  if (!Route->HasRoute()) return target;
  Vector3 aim = Route->PointAhead(PlayerTarget->Position(), AimAhead);
  aim.y = target.y;
  return aim;
}

}  // namespace sb
