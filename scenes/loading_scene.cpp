#include "scenes/loading_scene.h"

#include "menu/loading.h"
#include "platform/engine/world.h"
#include "platform/ui/icon.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/interface_art.h"
#include "scenes/ui_builder.h"

namespace sb {

void LoadingScene::Build(World& world) {
  GameObject& canvas = UiBuilder::AddCanvas(world, "LoadingCanvas");
  auto& loading = canvas.AddComponent<Loading>();
  GameObject& background = UiBuilder::AddPanel(canvas, "LoadingBackground", Color::White());
  background.GetComponent<Image>()->Picture = InterfaceArt::Of(world).Backdrop();

  // Shown by the loading sequence itself on its first frame.
  GameObject& panel = UiBuilder::AddPanel(canvas, "LoadingPanel", Color{0, 0, 0, 0}, false);
  loading.LoadingPanel = &panel;
  // The logo's frame stays put while the logo fills across it from the left.
  GameObject& frame =
      UiBuilder::AddBox(panel, "LogoFrame", {0, 140}, {1000, 300}, UiPalette::Panel);
  UiBuilder::Round(frame, UiBuilder::kPanelRadius, UiBuilder::kPanelShadow);
  GameObject& logo = UiBuilder::AddBox(panel, "Logo", {0, 140}, {1000, 300}, UiPalette::BusYellow);
  UiBuilder::Round(logo, UiBuilder::kPanelRadius);
  auto& image = *logo.GetComponent<Image>();
  image.Fill = Image::FillMethod::Horizontal;
  image.FillAmount = 0;
  loading.Logo = &image;
  // White words with their shadow read on the dark frame and on the yellow filling it.
  Text& words = UiBuilder::AddTitle(logo, "LogoText", "SCHOOL BUS", {0, 0}, {1000, 300}, 120);
  words.Icon = Icon::Bus;
  GameObject& card = UiBuilder::AddCard(panel, "LoadingCard", {0, -200}, {620, 130});
  card.GetComponent<Image>()->RaycastTarget = false;
  UiBuilder::AddTitle(panel, "LoadingText", "Loading…", {0, -200}, {580, 110}, 56);
}

}  // namespace sb
