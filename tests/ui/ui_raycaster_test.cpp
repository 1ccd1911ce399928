#include "platform/ui/ui_raycaster.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_directory.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sb {
namespace {

// A canvas with a button in the lower left and a panel that can cover the whole screen; the
// canvases are kept by a directory, as in the game.
class Raycasting : public testing::Test {
 protected:
  Raycasting() { world.Services().Add<CanvasDirectory>(std::make_unique<CanvasDirectory>()); }

  GameObject& Element(const char* name, GameObject& parent) {
    GameObject& o = world.CreateObject(name, &parent);
    o.AddComponent<RectTransform>();
    return o;
  }
  Button& MakeButton(const char* name, GameObject& parent, Vector2 at) {
    GameObject& o = Element(name, parent);
    o.GetComponent<RectTransform>()->Place({0, 0}, at, {200, 100});
    o.AddComponent<Image>();
    return o.AddComponent<Button>();
  }

  World world;
  UiRaycaster raycaster{world};
  std::optional<World::BuildScope> scope{std::in_place, world};  // ends once the scene is built
  GameObject& canvasObject = world.CreateObject("Canvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  Button& play = MakeButton("Play", canvasObject, {300, 200});
  GameObject& panel = [this]() -> GameObject& {
    GameObject& p = Element("Panel", canvasObject);
    p.GetComponent<RectTransform>()->Stretch();
    p.AddComponent<Image>();
    p.SetActive(false);
    scope.reset();
    return p;
  }();
};

TEST_F(Raycasting, AnActivePanelBlocksTheButtonBehindIt) {
  EXPECT_EQ(raycaster.ButtonAt({300, 200}), &play);
  EXPECT_TRUE(raycaster.CanPress(play));
  EXPECT_EQ(raycaster.ButtonAt({900, 900}), nullptr);

  panel.SetActive(true);
  EXPECT_EQ(raycaster.Raycast({300, 200}), &panel);
  EXPECT_EQ(raycaster.ButtonAt({300, 200}), nullptr);
  EXPECT_FALSE(raycaster.CanPress(play));

  // A button on the panel is pressable; the one behind still is not.
  Button& close = MakeButton("Close", panel, {1000, 500});
  EXPECT_TRUE(raycaster.CanPress(close));
  EXPECT_FALSE(raycaster.CanPress(play));

  panel.GetComponent<Image>()->RaycastTarget = false;  // a see-through overlay does not block
  EXPECT_TRUE(raycaster.CanPress(play));
}

TEST_F(Raycasting, LockedHiddenOrSwitchedOffButtonsCannotBePressed) {
  play.Interactable = false;
  EXPECT_FALSE(raycaster.CanPress(play));
  EXPECT_EQ(raycaster.ButtonAt({300, 200}), nullptr);
  play.Interactable = true;
  play.SetEnabled(false);
  EXPECT_FALSE(raycaster.CanPress(play));
  play.SetEnabled(true);
  play.Object().SetActive(false);
  EXPECT_FALSE(raycaster.CanPress(play));
}

TEST_F(Raycasting, ALabelOnAButtonPassesThePressToIt) {
  GameObject& label = Element("Label", play.Object());
  label.GetComponent<RectTransform>()->Stretch();
  label.AddComponent<Text>("Play").RaycastTarget = true;
  EXPECT_EQ(raycaster.Raycast({300, 200}), &label);
  EXPECT_EQ(raycaster.ButtonAt({300, 200}), &play);
}

TEST_F(Raycasting, CanvasesStackBySortOrderWhereverTheyAre) {
  // A canvas below a plain root object, drawn above the first one by its sort order.
  GameObject& holder = world.CreateObject("Overlay");
  GameObject& top = world.CreateObject("TopCanvas", &holder);
  top.AddComponent<Canvas>().SortOrder = 10;
  GameObject& cover = Element("Cover", top);
  cover.GetComponent<RectTransform>()->Stretch();
  cover.AddComponent<Image>();
  EXPECT_FALSE(raycaster.CanPress(play));
  canvas.SortOrder = 20;
  EXPECT_TRUE(raycaster.CanPress(play));
}

TEST_F(Raycasting, APanelScaledToNothingTakesItsButtonsWithIt) {
  panel.SetActive(true);
  panel.GetComponent<Image>()->RaycastTarget = false;
  Button& inner = MakeButton("Inner", panel, {1000, 500});
  EXPECT_TRUE(raycaster.CanPress(inner));
  panel.GetTransform().SetLocalScale({0, 0, 0});  // a pop-in that has not begun
  EXPECT_TRUE(inner.Object().GetComponent<RectTransform>()->CanvasRect().IsEmpty());
  EXPECT_FALSE(raycaster.CanPress(inner));
}

TEST(RectTransformLayout, AnchorsPivotScaleAndOffsets) {
  World world;
  GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& box = world.CreateObject("Box", &canvas);
  auto& rt = box.AddComponent<RectTransform>();
  rt.AnchorMin = rt.AnchorMax = {1, 1};  // top right corner
  rt.Pivot = {1, 1};
  rt.AnchoredPosition = {-20, -10};
  rt.SizeDelta = {200, 100};
  Rect r = rt.CanvasRect();
  EXPECT_EQ(r.Min, (Vector2{1700, 970}));
  EXPECT_EQ(r.Max, (Vector2{1900, 1070}));

  // Half size about the pivot; a child stretched over it shrinks with it.
  box.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  GameObject& fill = world.CreateObject("Fill", &box);
  auto& frt = fill.AddComponent<RectTransform>();
  frt.Stretch(10);
  EXPECT_EQ(rt.CanvasRect().Min, (Vector2{1800, 1020}));
  EXPECT_EQ(frt.CanvasRect().Min, (Vector2{1805, 1025}));
  EXPECT_EQ(frt.CanvasRect().Max, (Vector2{1895, 1065}));

  // A shake or punch moves the element through its transform's local position.
  box.GetTransform().SetLocalScale({1, 1, 1});
  box.GetTransform().SetLocalPosition({5, -5, 0});
  EXPECT_EQ(rt.CanvasRect().Min, (Vector2{1705, 965}));
  EXPECT_EQ(RectTransform::ParentRectOf(fill).Min, (Vector2{1705, 965}));
}

}  // namespace
}  // namespace sb
