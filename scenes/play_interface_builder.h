#pragma once

#include <optional>
#include <string>

namespace sb {

class GameObject;
class PlaySceneUI;
class World;

// The play scene's interface on the 1920 × 1080 canvas: every panel, popup, button, text, glow,
// tick, hand pointer and the on-screen controls, named after the PlaySceneUI fields that hold
// them, each button bound to its operation.
class PlayInterfaceBuilder {
 public:
  // What a level asks of the player, for the levels whose opening shows no instruction panel
  // (parking and multistorey): shown on a card over the engine-start button, so it goes with
  // that button once the engine runs.
  struct Brief {
    std::string Title;
    std::string Instruction;
    const char* Icon = nullptr;  // the mode's, as on its card in the menu
  };

  // Creates the canvas with its PlaySceneUI and fills in the component's interface fields.
  static PlaySceneUI& Build(World& world, const std::optional<Brief>& brief = std::nullopt);
};

}  // namespace sb
