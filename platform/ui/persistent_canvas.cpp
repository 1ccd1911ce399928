/*
 * Creates the world's persistent canvas on demand and builds simple interface elements under it or
 * under a given parent. AddChild and AddBlockingPanel go through Get, so the first of them to run
 * makes the canvas; the other builders take their parent, and its world, from the caller. The
 * world's instance registry is the shared state: Get reads and fills it, OnDestroy gives the entry
 * up.
 */
#include "platform/ui/persistent_canvas.h"

#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sb {

GameObject& PersistentCanvas::Get(World& world) {
  // A canvas already marked for destruction is passed over, so new children are not hung on an
  // object that is about to go.
  if (auto* existing = world.Instances().Get<PersistentCanvas>();
      existing && !existing->Object().IsDestroyRequested()) {
    return existing->Object();
  }
  GameObject& object = world.CreateObject(kName);
  object.AddComponent<Canvas>().SortOrder = kSortOrder;
  // Recorded at once: a caller inside a scene build must not create a second one before
  // this one is awoken.
  world.Instances().Set(&object.AddComponent<PersistentCanvas>());
  world.DontDestroyOnLoad(object);
  return object;
}

void PersistentCanvas::OnDestroy() {
  // Get may have registered a successor while this one awaited destruction, so it passes itself to
  // say whose registration ends.
  GetWorld().Instances().Clear(this);
}

GameObject& PersistentCanvas::AddChild(World& world, std::string name, Vector2 anchor, Vector2 size,
                                       bool active) {
  GameObject& child = world.CreateObject(std::move(name), &Get(world));
  child.SetActive(active);
  auto& rect = child.AddComponent<RectTransform>();
  rect.Place(anchor, {0, 0}, size);
  // With the pivot equal to the anchor, the element lies inside the canvas edge: anchor {1, 1} and
  // size {200, 100} put its top right corner on the canvas's, the rest extending left and down.
  rect.Pivot = anchor;
  return child;
}

GameObject& PersistentCanvas::AddBlockingPanel(World& world, std::string name, Color backdrop) {
  GameObject& panel = world.CreateObject(std::move(name), &Get(world));
  panel.SetActive(false);
  panel.AddComponent<RectTransform>().Stretch();
  auto& image = panel.AddComponent<Image>();
  image.Color = backdrop;
  image.RaycastTarget = true;
  return panel;
}

Text& PersistentCanvas::AddLabel(GameObject& parent, std::string name, std::string value,
                                 Vector2 anchor, Vector2 size, float fontSize) {
  GameObject& object = parent.GetWorld().CreateObject(std::move(name), &parent);
  // The pivot keeps its default centre here, unlike in AddChild, so the label is centred on the
  // anchor point: {0, 1} centres it on the parent's top left corner.
  object.AddComponent<RectTransform>().Place(anchor, {0, 0}, size);
  auto& text = object.AddComponent<Text>(std::move(value));
  text.FontSize = fontSize;
  return text;
}

Button& PersistentCanvas::AddButton(GameObject& parent, std::string name, std::string label,
                                    Vector2 anchor, Vector2 size, std::string operation,
                                    std::function<void()> call, Color color) {
  GameObject& object = parent.GetWorld().CreateObject(std::move(name), &parent);
  object.AddComponent<RectTransform>().Place(anchor, {0, 0}, size);
  auto& image = object.AddComponent<Image>();
  image.Color = color;
  image.CornerRadius = UiPalette::ButtonRadius;
  image.Shadow = UiPalette::ButtonShadow;
  auto& button = object.AddComponent<Button>();
  button.Bind(std::move(operation), std::move(call));
  // The name is read back from the object because `name` has been moved from. The label has the
  // button's own size and centre, so it covers the button exactly.
  AddLabel(object, object.Name() + "Text", std::move(label), {0.5f, 0.5f}, size, 40).Face =
      Text::FontFace::Bold;
  return button;
}

GameObject& PersistentCanvas::AddCard(GameObject& parent, std::string name, Vector2 anchor,
                                      Vector2 size, Color color) {
  GameObject& object = parent.GetWorld().CreateObject(std::move(name), &parent);
  object.AddComponent<RectTransform>().Place(anchor, {0, 0}, size);
  auto& image = object.AddComponent<Image>();
  image.Color = color;
  image.CornerRadius = UiPalette::PanelRadius;
  image.Shadow = UiPalette::PanelShadow;
  image.RaycastTarget = false;
  return object;
}

}  // namespace sb
