/*
 * Keeps one held flag per widget and turns its changes into single OnPressed and OnReleased calls,
 * whether they come from a routed pointer or from SetHeld. The vehicle controls list the widget
 * only while it is enabled.
 */
#include "platform/vehicle/hold_widget.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/vehicle/vehicle_controls.h"

namespace sb {

void HoldWidget::Awake() {
  if (auto* controls = GetWorld().Services().Get<VehicleControls>()) controls->ApplyModeTo(*this);
}

void HoldWidget::OnEnable() {
  if (auto* controls = GetWorld().Services().Get<VehicleControls>())
    controls->RegisterWidget(*this);
}

void HoldWidget::OnDisable() {
  // Released before unregistering, so a widget hidden in mid-press still gets its OnReleased and
  // does not come back held.
  Release();
  if (auto* controls = GetWorld().Services().Get<VehicleControls>())
    controls->UnregisterWidget(*this);
}

void HoldWidget::SetHeld(bool held) {
  if (held == held_) return;
  if (!held) {
    Release();
    return;
  }
  const auto* rt = Object().GetComponent<RectTransform>();
  Press(rt ? rt->CanvasRect().Center() : Vector2{});
}

void HoldWidget::Press(Vector2 point) {
  if (held_) return;
  held_ = true;
  OnPressed(point);
}

void HoldWidget::Release() {
  if (!held_) return;
  held_ = false;
  OnReleased();
}

}  // namespace sb
