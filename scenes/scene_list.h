#pragma once

namespace sb {

class World;

// The game's scenes in build order: "Consent" (0), "Loading" (1), "MainMenu", "GamePlay",
// "Tutorial".
class SceneList {
 public:
  static void RegisterAll(World& world);
};

}  // namespace sb
