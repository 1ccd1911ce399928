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

void ReversingSensor::FixedUpdate() {
  DirectionForward = GetTransform().Forward();
  Physics* physics = GetWorld().Services().Get<Physics>();
  if (!physics) return;
  Hit = physics->Raycast(GetTransform().Position(), DirectionForward, RaycastDistance);
  if (!Hit || !Hit->HitCollider) return;
  const std::optional<Corner> corner = OwnCorner();
  if (!corner) return;
  if (bool* flag = BusFlag(*corner))
    *flag = Hit->HitCollider->Object().CompareTag(MarkTag(*corner));
}

}  // namespace sb
