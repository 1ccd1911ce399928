#pragma once

#include <string>

#include "platform/math/color.h"
#include "platform/math/vector2.h"

namespace sb {

class Button;
class GameObject;
class Text;
class World;

// Small builders for interface objects on the 1920 × 1080 reference canvas. Every element is
// placed by the centre anchor of its parent unless it stretches; sizes are touch-sized and
// fonts readable at phone scale by default.
class UiBuilder {
 public:
  static constexpr Vector2 kCentre{0.5f, 0.5f};
  static constexpr Vector2 kButtonSize{440, 130};
  static constexpr float kBodyFontSize = 44;
  static constexpr float kTitleFontSize = 72;

  // A root object with a canvas and a rectangle that fills it.
  static GameObject& AddCanvas(World& world, std::string name, int sortOrder = 0);
  // A child that fills its parent, with a backdrop that catches presses below it.
  static GameObject& AddPanel(GameObject& parent, std::string name, Color backdrop,
                              bool active = true);
  // A coloured rectangle at `position` from the parent's centre.
  static GameObject& AddBox(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                            Color color);
  static Text& AddLabel(GameObject& parent, std::string name, std::string value, Vector2 position,
                        Vector2 size, float fontSize = kBodyFontSize);
  // A button with its label on a child named `name` + "Text". Unbound: the caller binds it.
  static Button& AddButton(GameObject& parent, std::string name, std::string label,
                           Vector2 position, Vector2 size = kButtonSize,
                           Color color = Color{0.16f, 0.55f, 0.25f, 1});
};

}  // namespace sb
