#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/vehicle/dashboard_button.h"

namespace sb {

class DashboardGauges;
class GameObject;
struct Picture;
class World;

// The look of the on-screen driving controls, shared by the play scene and the tutorial, so
// the controls a player learns are the ones they drive with: the painted pedals and wheel,
// rounded dark keys with their icons, the gear lever with its lamps and the thin glows under
// the dashboard keys. Pressed and locked looks are the painter's.
class ControlLook {
 public:
  static constexpr Color kKey{0.086f, 0.133f, 0.227f, 0.82f};
  static constexpr float kWordSize = 30;
  static constexpr Vector2 kPedalSize{160, 240};
  static constexpr Vector2 kSteerKeySize{180, 180};
  static constexpr Vector2 kWheelSize{380, 380};
  static constexpr Vector2 kLeverSize{120, 300};
  static constexpr Vector2 kDashboardKeySize{180, 100};
  // The indicator and hazard keys' height along the top, clear of the level's clock badge above
  // them, and their glows' under them.
  static constexpr float kDashboardKeyY = 350;
  static constexpr float kDashboardGlowDrop = 65;
  static constexpr Vector2 kHornSize{160, 160};
  // Where the door's button stands in a level and in the tutorial alike: right of the bus, which
  // the chase view has in the middle, above the lever and the pedals.
  static constexpr Vector2 kDoorPrompt{400, -60};

  // An element placed at `at` from the `anchor` point of its parent.
  static GameObject& Element(GameObject& parent, const std::string& name, Vector2 anchor,
                             Vector2 at, Vector2 size, bool active = true);
  // Gives a control its face: `picture` when given, otherwise a rounded dark key; `word` and
  // `icon` on a child named after the control + "Label". The control's image is what a press
  // lands on.
  static void Dress(GameObject& control, std::string word = "", const char* icon = nullptr,
                    std::shared_ptr<Picture> picture = nullptr);
  // A pedal plate with its word at its foot.
  static void Pedal(GameObject& pedal, bool accelerator);
  static void SteeringWheel(GameObject& wheel);
  // A key with a big arrow.
  static void SteerKey(GameObject& key, bool right);
  static void DashboardKey(GameObject& key, DashboardButton::Kind kind);
  // A round key with the horn's icon.
  static void Horn(GameObject& horn);
  // A lit mark that never takes a press: a thin bar under the key it marks unless given
  // another size.
  static GameObject& Lamp(GameObject& parent, const std::string& name, Vector2 at,
                          bool active = false, Vector2 size = {220, 14});
  // The lever's letters with a lamp behind each, D at the top: the lamps D, N, R (D lit).
  static std::array<GameObject*, 3> LeverLamps(GameObject& lever);
  // The dashboard at the bottom centre of `controls`, between the hands' controls of either
  // side: the speed in km/h, the gear and, over them while the bus stands on a stop, the stop's
  // gauge; its readouts are fed by the returned component.
  static DashboardGauges& Dashboard(GameObject& controls);
};

}  // namespace sb
