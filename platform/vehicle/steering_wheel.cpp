#include "platform/vehicle/steering_wheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"

namespace sb {

void SteeringWheel::SetAngle(float degrees) {
  if (!std::isfinite(degrees)) return;
  angle_ = std::clamp(degrees, -MaxAngle, MaxAngle);
  // The interface's Z axis points at the viewer: a clockwise turn is a negative roll.
  GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, -angle_));
}

float SteeringWheel::PointerAngle(Vector2 p) const {
  const auto* rt = Object().GetComponent<RectTransform>();
  const Vector2 c = rt ? rt->CanvasRect().Center() : Vector2{};
  // Clockwise from straight up, in degrees.
  return std::atan2(p.x - c.x, p.y - c.y) * 180 / std::numbers::pi_v<float>;
}

void SteeringWheel::OnPressed(Vector2 point) {
  lastPointerAngle_ = PointerAngle(point);
}

void SteeringWheel::OnDragged(Vector2 point) {
  const float now = PointerAngle(point);
  float delta = now - lastPointerAngle_;
  // Across the bottom the angle jumps by a full turn.
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  lastPointerAngle_ = now;
  SetAngle(angle_ + delta);
}

void SteeringWheel::Update() {
  if (IsHeld() || angle_ == 0) return;
  const float step = ReturnSpeed * static_cast<float>(GetWorld().GetTime().UnscaledDeltaTime());
  SetAngle(std::fabs(angle_) <= step ? 0.0f : angle_ - std::copysign(step, angle_));
}

}  // namespace sb
