#pragma once

#include <string_view>

#include "platform/vehicle/hold_widget.h"

namespace sb {

class Button;

// A button of the dashboard. Its press (a click of the Button on the same object, bound to the
// operation "Dashboard" with the kind's name as argument) is reported to the vehicle controls'
// dashboard handlers; what it does is the game's. It is also held while a pointer is on it
// (the horn sounds while held).
class DashboardButton : public HoldWidget {
 public:
  enum class Kind { Engine, LeftIndicator, RightIndicator, Hazard, Horn, Headlights };
  sb::DashboardButton::Kind ButtonKind = Kind::Engine;

  static std::string_view KindName(Kind kind);

 protected:
  void Awake() override;
};

}  // namespace sb
