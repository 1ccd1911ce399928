#include "play/reversing_sensor.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"

namespace sb {
namespace {

// Room for the physics' own margins round a box.
constexpr float kReachSlack = 0.5f;

// Whether a ray of `length` from `from` could end on `mark`: each of its boxes is met only
// within the sphere round it; a collider of another shape may always be met.
bool WithinReach(const GameObject& mark, Vector3 from, float length) {
  const Transform& t = mark.GetTransform();
  for (const Collider* c : mark.GetComponents<Collider>()) {
    if (c->GetShape() != Collider::Shape::Box) return true;
    const Vector3 size = Vector3::Scale(static_cast<const BoxCollider*>(c)->Size, t.LossyScale());
    const float radius = 0.5f * size.Magnitude();
    if (Vector3::Distance(t.TransformPoint(c->Center), from) <= length + radius + kReachSlack)
      return true;
  }
  return false;
}

}  // namespace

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
  const Vector3 from = GetTransform().Position();
  for (const GameObject* mark : *Marks) {
    if (mark->ActiveInHierarchy() && WithinReach(*mark, from, std::fabs(RaycastDistance)))
      return true;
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
