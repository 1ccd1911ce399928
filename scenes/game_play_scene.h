#pragma once

#include <filesystem>

namespace sb {

class World;

// The "GamePlay" scene: the interface, then the world with every level, its values read from
// the level data file.
class GamePlayScene {
 public:
  static void Build(World& world);
  // The settings key "content.levels" names another file; else data/levels.json of the source
  // tree, else of the working directory.
  static std::filesystem::path LevelsFile(World& world);
};

}  // namespace sb
