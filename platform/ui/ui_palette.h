#pragma once

#include "platform/math/color.h"

namespace sb {

// The interface's colours and corners: a deep blue panel, a raised blue for cards and choices,
// green to go on, red to stop or go back, gold for coins and highlights, white text with a muted
// grey. The scenes' builders and the services' own notices on the persistent canvas share them.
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
  // The corners and soft shadows of cards (panels) and buttons, in canvas units.
  static constexpr float PanelRadius = 24;
  static constexpr float PanelShadow = 36;
  static constexpr float ButtonRadius = 18;
  static constexpr float ButtonShadow = 14;
};

}  // namespace sb
