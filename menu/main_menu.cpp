#include "menu/main_menu.h"

#include "platform/engine/world.h"

namespace sb {

MainMenu* MainMenu::Instance(World& world) {
  return world.Instances().Get<MainMenu>();
}

void MainMenu::Awake() {
  GetWorld().Instances().Set(this);
}

void MainMenu::OnDestroy() {
  GetWorld().Instances().Clear(this);
}

}  // namespace sb
