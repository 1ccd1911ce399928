#include "scenes/game_play_scene.h"

#include <exception>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/settings/settings.h"
#include "scenes/level_data_file.h"
#include "scenes/play_interface_builder.h"
#include "scenes/play_world_builder.h"
#include "state/game_manager.h"

namespace sb {
namespace {

// A play scene opened with nothing chosen (a direct start, a test) plays the first passenger
// level with the first bus rather than an empty scene.
void ChooseDefaultsIfNothingChosen(World& world) {
  GameManager* gm = GameManager::Instance(world);
  if (!gm || (gm->SelectedLevel && gm->SelectedBus)) return;
  if (gm->BusesDataList.empty() || gm->PassengersDataList.empty()) return;
  Log::Warning("GamePlay: no bus or level chosen; playing the first passenger level");
  if (!gm->SelectedBus) gm->SelectedBus = &gm->BusesDataList[0];
  if (!gm->SelectedLevel) {
    gm->IsPassengerMode = true;
    gm->IsParkingMode = gm->IsMultistoreyMode = false;
    gm->SelectedLevel = &gm->PassengersDataList[0];
  }
}

}  // namespace

std::filesystem::path GamePlayScene::LevelsFile(World& world) {
  if (const auto* settings = world.Services().Get<Settings>()) {
    const std::string configured = settings->GetString("content.levels");
    if (!configured.empty()) return configured;
  }
  const std::filesystem::path inSource =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "data/levels.json";
  std::error_code ec;
  if (std::filesystem::exists(inSource, ec)) return inSource;
  return std::filesystem::current_path(ec) / "data/levels.json";
}

void GamePlayScene::Build(World& world) {
  LevelDataFile levels = LevelDataFile::Defaults();
  try {
    levels = LevelDataFile::Load(LevelsFile(world));
  } catch (const std::exception& e) {
    Log::Error(std::string("GamePlay: ") + e.what() + "; using plain level values");
  }
  ChooseDefaultsIfNothingChosen(world);
  PlaySceneUI& ui = PlayInterfaceBuilder::Build(world);
  PlayWorldBuilder::Build(world, ui, levels);
}

}  // namespace sb
