/*
 * Finds the content files and reads them into one object that also records what went wrong.
 * Settings choose the locations first, with fallbacks behind them; FilesOf then turns a directory
 * and a levels file into the four paths that Load reads. Each file is read on its own, so one
 * failure leaves the others usable, and the cross-check runs last over whatever was loaded.
 */
#include "scenes/play_content.h"

#include <algorithm>
#include <exception>

#include "platform/engine/world.h"
#include "platform/minimap/road_network_loader.h"
#include "platform/settings/settings.h"
#include "scenes/content_check.h"

namespace sb {

std::filesystem::path PlayContent::Directory(World* world) {
  if (const auto* settings = world ? world->Services().Get<Settings>() : nullptr) {
    const std::string configured = settings->GetString("content.directory");
    if (!configured.empty()) return configured;
  }
  const std::filesystem::path inSource = SB_CONTENT_DIR;
  // With an error code, exists reports a failed lookup as false instead of throwing, and the
  // working directory is tried next.
  std::error_code ec;
  if (std::filesystem::exists(inSource / "levels.json", ec)) return inSource;
  return std::filesystem::current_path(ec) / "data";
}

std::filesystem::path PlayContent::LevelsFile(World* world) {
  if (const auto* settings = world ? world->Services().Get<Settings>() : nullptr) {
    const std::string configured = settings->GetString("content.levels");
    if (!configured.empty()) return configured;
  }
  return Directory(world) / "levels.json";
}

// Only the levels file can lie elsewhere; the other three paths always hang off the directory. The
// braces fill SourceFiles by position, so their order must match its fields.
PlayContent::SourceFiles PlayContent::FilesOf(const std::filesystem::path& directory,
                                              const std::filesystem::path& levelsFile) {
  const std::filesystem::path town = directory / "town";
  return {levelsFile, town / "roads.json", town / "town.json", town / "multistorey.json"};
}

PlayContent PlayContent::Load(const std::filesystem::path& directory,
                              const std::filesystem::path& levelsFile) {
  const SourceFiles files = FilesOf(directory, levelsFile);
  PlayContent c;
  c.RoadsFile = files.Roads;
  try {
    c.Levels = LevelDataFile::Load(files.Levels);
  } catch (const std::exception& e) {
    c.Errors.emplace_back(e.what());
    // The defaults carry the same message as Errors, a repeat that AllErrors filters out.
    c.Levels = LevelDataFile::Defaults(e.what());
  }
  try {
    c.Roads = std::make_shared<const RoadNetwork>(RoadNetworkLoader::Load(c.RoadsFile));
    c.Streets = std::make_shared<const RoadNetwork>(c.Roads->Streets());
    // Set only after both networks are built, so the flag vouches for the streets as well.
    c.HasRoads = true;
  } catch (const std::exception& e) {
    c.Errors.emplace_back(e.what());
  }
  try {
    c.Town = TownFile::Load(files.Town);
    c.HasTown = true;
  } catch (const std::exception& e) {
    c.Errors.emplace_back(e.what());
  }
  try {
    c.CarPark = MultistoreyFile::Load(files.CarPark);
    c.HasCarPark = true;
  } catch (const std::exception& e) {
    c.Errors.emplace_back(e.what());
  }
  ContentCheck::Run(c);
  return c;
}

std::vector<std::string> PlayContent::AllErrors() const {
  std::vector<std::string> all = Errors;
  for (auto& e : Levels.Errors()) {
    // With "A" in Errors and "A", "B", "B" from the levels, the result is "A", "B".
    if (std::find(all.begin(), all.end(), e) == all.end()) all.push_back(e);
  }
  return all;
}

}  // namespace sb
