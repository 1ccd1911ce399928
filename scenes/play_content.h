#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/minimap/road_network.h"
#include "scenes/level_data_file.h"
#include "scenes/multistorey_file.h"
#include "scenes/town_file.h"

namespace sb {

class World;

// Everything the "GamePlay" scene is built from, read from one content directory:
// levels.json, town/roads.json, town/town.json and town/multistorey.json.
class PlayContent {
 public:
  // The settings key "content.directory" names the directory; else data/ of the source tree,
  // else of the working directory. "content.levels" names another levels file.
  static std::filesystem::path Directory(World* world);
  static std::filesystem::path LevelsFile(World* world);

  // The files the content is read from; what watches them for changes watches these.
  struct SourceFiles {
    std::filesystem::path Levels, Roads, Town, CarPark;
    std::array<std::filesystem::path, 4> All() const { return {Levels, Roads, Town, CarPark}; }
  };
  static SourceFiles FilesOf(const std::filesystem::path& directory,
                             const std::filesystem::path& levelsFile);

  // Reads every file and checks the levels against the town and the car park; what cannot be
  // read is listed in Errors, and a level that cannot be played carries its own error.
  static PlayContent Load(const std::filesystem::path& directory,
                          const std::filesystem::path& levelsFile);

  LevelDataFile Levels = LevelDataFile::Defaults();
  std::filesystem::path RoadsFile;
  // The road network (empty when roads.json could not be read) and its streets, the part
  // traffic and people keep to; every scene built from this content shares them.
  std::shared_ptr<const RoadNetwork> Roads = std::make_shared<const RoadNetwork>();
  std::shared_ptr<const RoadNetwork> Streets = Roads;
  TownFile Town;
  MultistoreyFile CarPark;
  bool HasRoads = false;
  bool HasTown = false;
  bool HasCarPark = false;
  std::vector<std::string> Errors;

  // Errors followed by every broken level's error.
  std::vector<std::string> AllErrors() const;
};

}  // namespace sb
