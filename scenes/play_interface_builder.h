#pragma once

namespace sb {

class GameObject;
class PlaySceneUI;
class World;

// The play scene's interface on the 1920 × 1080 canvas: every panel, popup, button, text, glow,
// tick, hand pointer and the on-screen controls, named after the PlaySceneUI fields that hold
// them, each button bound to its operation.
class PlayInterfaceBuilder {
 public:
  // Creates the canvas with its PlaySceneUI and fills in the component's interface fields.
  static PlaySceneUI& Build(World& world);
};

}  // namespace sb
