#pragma once

#include <string>

#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/ui/ui_palette.h"

namespace sb {

class Button;
class GameObject;
class Image;
class Text;
class World;

// Small builders for interface objects on the 1920 × 1080 reference canvas. Every element is
// placed by the centre anchor of its parent unless it stretches; sizes are touch-sized and
// fonts readable at phone scale by default.
class UiBuilder {
 public:
  static constexpr Vector2 kCentre{0.5f, 0.5f};
  static constexpr Vector2 kButtonSize{440, 130};
  static constexpr float kBodyFontSize = 32;
  static constexpr float kButtonFontSize = 40;
  static constexpr float kTitleFontSize = 72;
  static constexpr float kPanelRadius = UiPalette::PanelRadius;
  static constexpr float kButtonRadius = UiPalette::ButtonRadius;
  static constexpr float kPanelShadow = UiPalette::PanelShadow;
  static constexpr float kButtonShadow = UiPalette::ButtonShadow;
  static constexpr float kPopInSeconds = 0.25f;

  // A root object with a canvas and a rectangle that fills it.
  static GameObject& AddCanvas(World& world, std::string name, int sortOrder = 0);
  // A child that fills its parent, with a backdrop that catches presses below it.
  static GameObject& AddPanel(GameObject& parent, std::string name, Color backdrop,
                              bool active = true);
  // A coloured rectangle at `position` from the parent's centre.
  static GameObject& AddBox(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                            Color color);
  // A rounded card with a soft shadow, which grows into place each time it is shown.
  static GameObject& AddCard(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                             Color color = UiPalette::Panel);
  static Text& AddLabel(GameObject& parent, std::string name, std::string value, Vector2 position,
                        Vector2 size, float fontSize = kBodyFontSize);
  // A bold white title.
  static Text& AddTitle(GameObject& parent, std::string name, std::string value, Vector2 position,
                        Vector2 size, float fontSize = kTitleFontSize);
  // A rounded button with its label (and `icon` before it) on a child named `name` + "Text".
  // Unbound: the caller binds it.
  static Button& AddButton(GameObject& parent, std::string name, std::string label,
                           Vector2 position, Vector2 size = kButtonSize,
                           Color color = UiPalette::Go, const char* icon = nullptr);
  // Makes an element grow into place over kPopInSeconds whenever it is shown.
  static void PopIn(GameObject& element);
  // Rounds the corners of an element's image and gives it a shadow.
  static void Round(GameObject& element, float radius, float shadow = 0);
  // A rounded, shadowed plate of `color` on `element`, drawn behind what lies on it and never
  // taking a press, so the buttons on it keep theirs.
  static Image& AddPlate(GameObject& element, Color color);
};

}  // namespace sb
