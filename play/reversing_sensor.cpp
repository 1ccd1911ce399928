#include "play/reversing_sensor.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace sb {
std::optional<ReversingSensor::Corner> ReversingSensor::OwnCorner() const {
  if (FL) return Corner::FL;
  if (FR) return Corner::FR;
  if (BL) return Corner::BL;
  if (BR) return Corner::BR;
  return std::nullopt;
}

const char* ReversingSensor::MarkTag(Corner corner) {
  switch (corner) {
    case Corner::FL:
      return "FL";
    case Corner::FR:
      return "FR";
    case Corner::BL:
      return "BL";
    case Corner::BR:
      return "BR";
  }
  return "";
}

std::vector<const GameObject*> ReversingSensor::MarksIn(const World& world) {
  std::vector<const GameObject*> marks;
  for (Corner c : {Corner::FL, Corner::FR, Corner::BL, Corner::BR}) {
    for (const GameObject* o : world.FindObjectsWithTag(MarkTag(c), true)) marks.push_back(o);
  }
  return marks;
}

bool ReversingSensor::MarkMayBeHit() const {
  if (!Marks) return true;
  for (const GameObject* mark : *Marks) {
    if (mark->ActiveInHierarchy()) return true;
  }
  return false;
}

void ReversingSensor::FixedUpdate() {
  const std::optional<Corner> corner = OwnCorner();
  bool* flag = corner ? BusFlag(*corner) : nullptr;
  if (!flag || (!*flag && !MarkMayBeHit())) return;
  Physics* physics = GetWorld().Services().Get<Physics>();
  if (!physics) return;
  const std::optional<RaycastHit> hit =
      physics->Raycast(GetTransform().Position(), GetTransform().Forward(), RaycastDistance);
  if (hit && hit->HitCollider) *flag = hit->HitCollider->Object().CompareTag(MarkTag(*corner));
}

}  // namespace sb
