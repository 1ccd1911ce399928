#include "scenes/scene_list.h"

#include "platform/engine/world.h"
#include "scenes/consent_scene.h"
#include "scenes/game_play_scene.h"
#include "scenes/loading_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/placeholder_scene.h"
#include "scenes/tutorial_scene.h"

namespace sb {

void SceneList::RegisterAll(World& world) {
  // Build order matters: the index is what LoadScene(int) and the protocol report.
  world.RegisterScene("Consent", ConsentScene::Build);
  world.RegisterScene("Loading", LoadingScene::Build);
  world.RegisterScene("MainMenu", MainMenuScene::Build);
  world.RegisterScene("GamePlay", GamePlayScene::Build);
  world.RegisterScene("Tutorial", TutorialScene::Build);
}

}  // namespace sb
