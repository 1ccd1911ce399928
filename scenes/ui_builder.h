#pragma once

#include <string>

#include "platform/math/color.h"
#include "platform/math/vector2.h"

namespace sb {

class Button;
class GameObject;
class Image;
class Text;
class World;

// The interface's colours: a deep blue panel, a raised blue for cards and choices, green to go
// on, red to stop or go back, gold for coins and highlights, white text with a muted grey.
struct UiPalette {
  static constexpr Color Backdrop{0.055f, 0.09f, 0.17f, 1};  // behind the menus
  static constexpr Color Panel{0.086f, 0.133f, 0.227f, 0.92f};
  static constexpr Color Raised{0.133f, 0.204f, 0.353f, 1};
  static constexpr Color Choice{0.20f, 0.33f, 0.58f, 1};
  static constexpr Color Go{0.18f, 0.75f, 0.42f, 1};
  static constexpr Color Stop{0.90f, 0.28f, 0.30f, 1};
  static constexpr Color Coin{1.0f, 0.824f, 0.247f, 1};
  static constexpr Color BusYellow{1.0f, 0.76f, 0.055f, 1};
  static constexpr Color Trim{0.118f, 0.118f, 0.118f, 1};
  static constexpr Color Text{1, 1, 1, 1};
  static constexpr Color Muted{0.663f, 0.714f, 0.8f, 1};
  static constexpr Color Dim{0.02f, 0.03f, 0.07f, 0.72f};  // behind a popup
  static constexpr Color Glow{1.0f, 0.824f, 0.247f, 0.85f};
  static constexpr Color Track{0.05f, 0.08f, 0.15f, 1};  // the empty part of a bar
};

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
  static constexpr float kPanelRadius = 24;
  static constexpr float kButtonRadius = 18;
  static constexpr float kPanelShadow = 36;
  static constexpr float kButtonShadow = 14;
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
