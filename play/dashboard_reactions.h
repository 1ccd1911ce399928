#pragma once

#include "platform/engine/component.h"
#include "platform/vehicle/gear_lever.h"
#include "play/dashboard_glow_source.h"

namespace sb {

class DashboardButton;
class GameObject;

// The game's reactions to the bus's on-screen gear lever and dashboard buttons: the click, the
// gear and indicator highlights and the reversing beep. The highlights are the play scene's,
// else those of the published DashboardGlowSource (the tutorial's); with neither only the
// vehicle and the sound change. Nothing happens
// while no player vehicle is registered.
class DashboardReactions : public Component {
 public:
  // The lever's value changed (0 … 1).
  void OnGearLeverChanged(float value);
  void OnDashboardButton(DashboardButton& button);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  using Glows = DashboardGlows;
  Glows CurrentGlows() const;

  GearLever::Position lastPosition_ = GearLever::Position::Drive;
};

}  // namespace sb
