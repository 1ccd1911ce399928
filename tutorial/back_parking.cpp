#include "tutorial/back_parking.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "tutorial/tutorial_player.h"

namespace sb {

bool* BackParking::Flag() const {
  if (!Player) return nullptr;
  if (FL) return &Player->IsFL;
  if (FR) return &Player->IsFR;
  if (BL) return &Player->IsBL;
  if (BR) return &Player->IsBR;
  return nullptr;
}

const char* BackParking::MarkTag() const {
  if (FL) return "FL";
  if (FR) return "FR";
  if (BL) return "BL";
  return "BR";
}

void BackParking::FixedUpdate() {
  DirectionForward = GetTransform().Forward();
  Physics* physics = GetWorld().Services().Get<Physics>();
  if (!physics) return;
  Hit = physics->Raycast(GetTransform().Position(), DirectionForward, RaycastDistance);
  if (!Hit || !Hit->HitCollider) return;
  if (bool* flag = Flag()) *flag = Hit->HitCollider->Object().CompareTag(MarkTag());
}

}  // namespace sb
