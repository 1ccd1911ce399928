#include "platform/vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_raycaster.h"

namespace sb {

Vector3 ChaseCamera::DesiredPosition() const {
  const Transform& t = Target->GetTransform();
  Vector3 forward = t.Forward();
  forward.y = 0;
  forward = forward.Normalized();
  if (forward == Vector3::Zero()) forward = Vector3::Forward();
  const Vector3 back = Quaternion::AngleAxis(orbitYaw_, Vector3::Up()) * -forward;
  return t.Position() + back * Distance + Vector3::Up() * Height;
}

void ChaseCamera::SnapToTarget() {
  if (!Target) return;
  GetTransform().SetPosition(DesiredPosition());
  GetTransform().LookAt(Target->GetTransform().Position() + Vector3::Up() * LookHeight);
  placed_ = true;
}

void ChaseCamera::Orbit() {
  const Input* input = GetWorld().Services().Get<Input>();
  if (!input) return;
  const auto pointers = input->Pointers();
  if (dragPointer_) {
    auto it = std::find_if(pointers.begin(), pointers.end(),
                           [&](const auto& p) { return p.Id == *dragPointer_; });
    if (it == pointers.end() || !DragArea || !DragArea->ActiveInHierarchy()) {
      dragPointer_.reset();
    } else {
      orbitYaw_ += (it->Position.x - lastDragX_) * OrbitDegreesPerPixel;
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
  const float k = 1 - std::exp(-std::max(FollowRate, 0.0f) * dt);
  Transform& t = GetTransform();
  t.SetPosition(Vector3::Lerp(t.Position(), DesiredPosition(), k));
  t.LookAt(Target->GetTransform().Position() + Vector3::Up() * LookHeight);
}

}  // namespace sb
