#include "scenes/loading_scene.h"

#include "menu/loading.h"
#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/ui_builder.h"

namespace sb {

void LoadingScene::Build(World& world) {
  GameObject& canvas = UiBuilder::AddCanvas(world, "LoadingCanvas");
  auto& loading = canvas.AddComponent<Loading>();
  UiBuilder::AddPanel(canvas, "LoadingBackground", Color{0.07f, 0.16f, 0.30f, 1});

  // Shown by the loading sequence itself on its first frame.
  GameObject& panel = UiBuilder::AddPanel(canvas, "LoadingPanel", Color{0, 0, 0, 0}, false);
  loading.LoadingPanel = &panel;
  // The logo's frame stays put while the logo fills across it from the left.
  UiBuilder::AddBox(panel, "LogoFrame", {0, 120}, {1000, 360}, Color{0.12f, 0.25f, 0.45f, 1});
  GameObject& logo =
      UiBuilder::AddBox(panel, "Logo", {0, 120}, {1000, 360}, Color{0.98f, 0.76f, 0.10f, 1});
  auto& image = *logo.GetComponent<Image>();
  image.Fill = Image::FillMethod::Horizontal;
  image.FillAmount = 0;
  loading.Logo = &image;
  UiBuilder::AddLabel(logo, "LogoText", "SCHOOL BUS", {0, 0}, {1000, 360}, 120).Color =
      Color{0.10f, 0.10f, 0.10f, 1};
  UiBuilder::AddLabel(panel, "LoadingText", "Loading…", {0, -220}, {800, 100},
                      UiBuilder::kTitleFontSize);
}

}  // namespace sb
