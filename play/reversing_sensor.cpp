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

// Whether a ray of `length` from `from` could end on `mark`: a box is met only within the
// sphere round it; a collider of another shape may always be met.
bool WithinReach(const Collider& mark, Vector3 from, float length) {
  if (mark.GetShape() != Collider::Shape::Box) return true;
  const Transform& t = mark.GetTransform();
  const Vector3 size = Vector3::Scale(static_cast<const BoxCollider&>(mark).Size, t.LossyScale());
  const float radius = 0.5f * size.Magnitude();
  return Vector3::Distance(t.TransformPoint(mark.Center), from) <= length + radius + kReachSlack;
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

void ReversingSensor::WatchMarks(const World& world) {
  const std::optional<Corner> corner = OwnCorner();
  if (!corner) return;
  WatchedMarks marks{*corner, {}};
  for (const GameObject* o : world.FindObjectsWithTag(MarkTag(*corner), true)) {
    for (const Collider* c : o->GetComponents<Collider>()) marks.Colliders.push_back(c);
  }
  marks_ = std::move(marks);
}

bool ReversingSensor::MarkMayBeHit(Corner corner) const {
  if (!marks_ || marks_->Of != corner) return true;
  const Vector3 from = GetTransform().Position();
  for (const Collider* mark : marks_->Colliders) {
    // A collider that is off is not in the physics world.
    if (mark->IsActiveAndEnabled() && WithinReach(*mark, from, std::fabs(RaycastDistance)))
      return true;
  }
  return false;
}

void ReversingSensor::FixedUpdate() {
  const std::optional<Corner> corner = OwnCorner();
  bool* flag = corner ? BusFlag(*corner) : nullptr;
  if (!flag || (!*flag && !MarkMayBeHit(*corner))) return;
  Physics* physics = GetWorld().Services().Get<Physics>();
  if (!physics) return;
  const std::optional<RaycastHit> hit =
      physics->Raycast(GetTransform().Position(), GetTransform().Forward(), RaycastDistance);
  if (hit && hit->HitCollider) *flag = hit->HitCollider->Object().CompareTag(MarkTag(*corner));
}

}  // namespace sb
