#include "scenes/game_play_scene.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/settings/settings.h"
#include "scenes/play_content.h"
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
  return PlayContent::LevelsFile(&world);
}

void GamePlayScene::Build(World& world) {
  PlayContent content =
      PlayContent::Load(PlayContent::Directory(&world), PlayContent::LevelsFile(&world));
  for (const auto& error : content.Errors) Log::Error("GamePlay: " + error);
  ChooseDefaultsIfNothingChosen(world);
  PlaySceneUI& ui = PlayInterfaceBuilder::Build(world);
  PlayWorldBuilder::Build(world, ui, content);
}

}  // namespace sb
