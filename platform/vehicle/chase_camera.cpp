/*
 * Places a camera behind and above its target each frame, after working out how far a drag has
 * turned the view. LateUpdate runs Orbit first because DesiredPosition uses the yaw it sets, then
 * eases towards that position and looks at the pivot. Cleared pulls a position in along the line
 * from the pivot when static geometry is in the way.
 */
#include "platform/vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui_raycaster.h"

namespace sb {

Vector3 ChaseCamera::DesiredPosition() const {
  const Transform& t = Target->GetTransform();
  Vector3 forward = t.Forward();
  // Flattened so that the target's pitch on a ramp does not swing the camera up or down. A target
  // pointing straight up leaves no direction, hence the fallback.
  forward.y = 0;
  forward = forward.Normalized();
  if (forward == Vector3::Zero()) forward = Vector3::Forward();
  const Vector3 back = Quaternion::AngleAxis(orbitYaw_, Vector3::Up()) * -forward;
  return t.Position() + back * Distance + Vector3::Up() * Height;
}

Vector3 ChaseCamera::Pivot() const {
  return Target->GetTransform().Position() + Vector3::Up() * LookHeight;
}

Vector3 ChaseCamera::Cleared(Vector3 to) const {
  Physics* physics = KeepClear ? GetWorld().Services().Get<Physics>() : nullptr;
  if (!physics) return to;
  const Vector3 pivot = Pivot();
  const Vector3 way = to - pivot;
  const float length = way.Magnitude();
  if (length < 1e-3f) return to;
  // The ray runs ClearMargin past the wanted point, so a wall just behind it counts too. The first
  // static hit is used, which relies on hits coming nearest first.
  for (const RaycastHit& hit : physics->RaycastAll(pivot, way, length + ClearMargin)) {
    const Collider* c = hit.HitCollider;
    // Only what stands still: the bus itself and the traffic move.
    if (!c || c->IsTrigger || c->AttachedRigidbody()) continue;
    if (&c->Object() == Target || c->Object().IsDescendantOf(*Target)) continue;
    // With a wall 10 m from the pivot and a margin of 0.5, the camera ends up 9.5 m out.
    return pivot + way * (std::max(hit.Distance - ClearMargin, 0.0f) / length);
  }
  return to;
}

void ChaseCamera::SnapToTarget() {
  if (!Target) return;
  GetTransform().SetPosition(Cleared(DesiredPosition()));
  GetTransform().LookAt(Pivot());
  placed_ = true;
}

void ChaseCamera::Orbit() {
  const Input* input = GetWorld().Services().Get<Input>();
  if (!input) return;
  const auto pointers = input->Pointers();
  if (dragPointer_) {
    // The drag belongs to one pointer id and goes on when that pointer leaves the area; it ends
    // when the pointer is gone or the area is hidden.
    auto it = std::find_if(pointers.begin(), pointers.end(),
                           [&](const auto& p) { return p.Id == *dragPointer_; });
    if (it == pointers.end() || !DragArea || !DragArea->ActiveInHierarchy()) {
      dragPointer_.reset();
    } else {
      orbitYaw_ += (it->Position.x - lastDragX_) * OrbitDegreesPerPixel;
      // Kept within -180 to 180 so the view swings back the short way: 190 becomes -170.
      orbitYaw_ = std::remainder(orbitYaw_, 360.0f);
      lastDragX_ = it->Position.x;
      return;
    }
  }
  if (DragArea && DragArea->ActiveInHierarchy()) {
    const UiRaycaster raycaster(GetWorld());
    for (const auto& p : pointers) {
      GameObject* hit = raycaster.Raycast(p.Position);
      if (hit && (hit == DragArea || hit->IsDescendantOf(*DragArea))) {
        dragPointer_ = p.Id;
        lastDragX_ = p.Position.x;
        return;
      }
    }
  }
  const float dt = static_cast<float>(GetWorld().GetTime().UnscaledDeltaTime());
  if (OrbitReturnRate > 0) orbitYaw_ *= std::exp(-OrbitReturnRate * dt);
  // Exponential decay never quite reaches zero, so the last hundredth of a degree is dropped.
  if (std::fabs(orbitYaw_) < 0.01f) orbitYaw_ = 0;
}

void ChaseCamera::LateUpdate() {
  if (!Target) return;
  Orbit();
  if (!placed_) {
    SnapToTarget();
    return;
  }
  const float dt = static_cast<float>(GetWorld().GetTime().DeltaTime());
  // The exponential makes the easing independent of the frame rate: at rate 6 and 1/60 s, k is
  // about 0.095.
  const float k = 1 - std::exp(-std::max(FollowRate, 0.0f) * dt);
  Transform& t = GetTransform();
  // Cleared before and after easing: the eased point may cut a corner the resting one clears.
  t.SetPosition(Cleared(Vector3::Lerp(t.Position(), Cleared(DesiredPosition()), k)));
  t.LookAt(Pivot());
}

}  // namespace sb
