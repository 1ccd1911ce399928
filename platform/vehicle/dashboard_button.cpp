/*
 * Makes sure the object has a Button and binds its click to a report to the vehicle controls. The
 * kind's name is read once, in Awake, so ButtonKind must be set before that, while the controls
 * are looked up at each click.
 */
#include "platform/vehicle/dashboard_button.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle_controls.h"

namespace sb {

std::string_view DashboardButton::KindName(Kind kind) {
  switch (kind) {
    case Kind::Engine:
      return "Engine";
    case Kind::LeftIndicator:
      return "LeftIndicator";
    case Kind::RightIndicator:
      return "RightIndicator";
    case Kind::Hazard:
      return "Hazard";
    case Kind::Horn:
      return "Horn";
    case Kind::Headlights:
      return "Headlights";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

void DashboardButton::Awake() {
  HoldWidget::Awake();
  Button* button = Object().GetComponent<Button>();
  if (!button) button = &Object().AddComponent<Button>();
  button->Bind("Dashboard", std::string(KindName(ButtonKind)), [this] {
    if (auto* controls = GetWorld().Services().Get<VehicleControls>())
      controls->NotifyDashboardButton(*this);
  });
}

}  // namespace sb
