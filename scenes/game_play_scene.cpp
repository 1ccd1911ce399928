#include "scenes/game_play_scene.h"

#include <optional>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/settings/settings.h"
#include "platform/ui/icon.h"
#include "scenes/play_content.h"
#include "scenes/play_content_cache.h"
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

// The chosen level's data, or nothing when no level is chosen.
const LevelDataFile::Level* ChosenLevel(World& world, const LevelDataFile& levels) {
  const GameManager* gm = GameManager::Instance(world);
  if (!gm || !gm->SelectedLevel) return nullptr;
  const auto index = static_cast<std::size_t>(gm->SelectedLevel->Id - 1);
  const auto* list = gm->IsPassengerMode     ? &levels.Passenger
                     : gm->IsParkingMode     ? &levels.Parking
                     : gm->IsMultistoreyMode ? &levels.Multistorey
                                             : nullptr;
  return list && index < list->size() ? &(*list)[index] : nullptr;
}

// A parking or multistorey level's title and instruction: their openings show no instruction
// panel (a passenger level's does), so the interface shows them as a brief.
std::optional<PlayInterfaceBuilder::Brief> BriefOf(World& world, const LevelDataFile& levels) {
  const GameManager* gm = GameManager::Instance(world);
  const auto* chosen = ChosenLevel(world, levels);
  if (!gm || gm->IsPassengerMode || !chosen || chosen->Instruction.empty()) return std::nullopt;
  return PlayInterfaceBuilder::Brief{chosen->Title, chosen->Instruction,
                                     gm->IsMultistoreyMode ? Icon::Building : Icon::Parking};
}

}  // namespace

std::filesystem::path GamePlayScene::LevelsFile(World& world) {
  return PlayContent::LevelsFile(&world);
}

void GamePlayScene::Build(World& world) {
  const PlayContent& content = PlayContentCache::Of(world).Get(PlayContent::Directory(&world),
                                                               PlayContent::LevelsFile(&world));
  for (const auto& error : content.Errors) Log::Error("GamePlay: " + error);
  ChooseDefaultsIfNothingChosen(world);
  // A level whose content is broken is never started: back to the menu, with the fault logged.
  if (const auto* chosen = ChosenLevel(world, content.Levels); chosen && chosen->Broken()) {
    Log::Error("GamePlay: \"" + chosen->Title + "\" cannot be played: " + chosen->Error);
    world.LoadScene("MainMenu");
    return;
  }
  PlaySceneUI& ui = PlayInterfaceBuilder::Build(world, BriefOf(world, content.Levels));
  PlayWorldBuilder::Build(world, ui, content);
}

}  // namespace sb
