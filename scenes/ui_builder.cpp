/*
 * Builds interface objects from engine components: a builder that makes an object creates it in
 * the right world, gives it a rectangle, adds an image, text or button and returns a reference the
 * caller can adjust further. The richer builders stand on the plainer ones, so a card and a button
 * start as a box and a title starts as a label. Rounding, the plate and the grow-in effect are
 * steps applied to an element that already exists. Nothing is remembered between calls.
 */
#include "scenes/ui_builder.h"

#include <algorithm>

#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pop_in.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sb {

GameObject& UiBuilder::AddCanvas(World& world, std::string name, int sortOrder) {
  GameObject& canvas = world.CreateObject(std::move(name));
  canvas.AddComponent<Canvas>().SortOrder = sortOrder;
  canvas.AddComponent<RectTransform>().Stretch();
  return canvas;
}

GameObject& UiBuilder::AddPanel(GameObject& parent, std::string name, Color backdrop, bool active) {
  GameObject& panel = parent.GetWorld().CreateObject(std::move(name), &parent);
  panel.AddComponent<RectTransform>().Stretch();
  auto& image = panel.AddComponent<Image>();
  image.Color = backdrop;
  image.RaycastTarget = true;
  // Comes last, so the panel is fully assembled before a caller's `false` switches it off.
  panel.SetActive(active);
  return panel;
}

GameObject& UiBuilder::AddBox(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                              Color color) {
  GameObject& box = parent.GetWorld().CreateObject(std::move(name), &parent);
  box.AddComponent<RectTransform>().Place(kCentre, position, size);
  box.AddComponent<Image>().Color = color;
  return box;
}

GameObject& UiBuilder::AddCard(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                               Color color) {
  GameObject& card = AddBox(parent, std::move(name), position, size, color);
  // Needs the image that AddBox has just added; without one Round changes nothing.
  Round(card, kPanelRadius, kPanelShadow);
  PopIn(card);
  return card;
}

Text& UiBuilder::AddLabel(GameObject& parent, std::string name, std::string value, Vector2 position,
                          Vector2 size, float fontSize) {
  GameObject& object = parent.GetWorld().CreateObject(std::move(name), &parent);
  object.AddComponent<RectTransform>().Place(kCentre, position, size);
  auto& text = object.AddComponent<Text>(std::move(value));
  text.FontSize = fontSize;
  return text;
}

Text& UiBuilder::AddTitle(GameObject& parent, std::string name, std::string value, Vector2 position,
                          Vector2 size, float fontSize) {
  Text& text = AddLabel(parent, std::move(name), std::move(value), position, size, fontSize);
  text.Face = Text::FontFace::Bold;
  return text;
}

Button& UiBuilder::AddButton(GameObject& parent, std::string name, std::string label,
                             Vector2 position, Vector2 size, Color color, const char* icon) {
  GameObject& object = AddBox(parent, std::move(name), position, size, color);
  Round(object, kButtonRadius, kButtonShadow);
  auto& button = object.AddComponent<Button>();
  // The name is read back from the object because `name` was moved into AddBox above.
  GameObject& text = parent.GetWorld().CreateObject(object.Name() + "Text", &object);
  text.AddComponent<RectTransform>().Stretch(12);
  auto& words = text.AddComponent<Text>(std::move(label));
  words.FontSize = kButtonFontSize;
  words.Face = Text::FontFace::Bold;
  if (icon) words.Icon = icon;
  // A button with an icon and no words sizes the icon by its own height, up to 80: a height of 130
  // gives 71.5, while 160 would give 88 and is held at 80.
  if (icon && words.Value.empty()) words.FontSize = std::min(size.y * 0.55f, 80.0f);
  return button;
}

void UiBuilder::PopIn(GameObject& element) {
  // The `sb::` is needed: inside this class the bare name means the function PopIn, not the
  // component.
  auto& pop = element.AddComponent<sb::PopIn>();
  pop.Seconds = kPopInSeconds;
}

void UiBuilder::Round(GameObject& element, float radius, float shadow) {
  // An element without an image is left as it is.
  if (auto* image = element.GetComponent<Image>()) {
    image->CornerRadius = radius;
    image->Shadow = shadow;
  }
}

Image& UiBuilder::AddPlate(GameObject& element, Color color) {
  Image& image = element.AddComponent<Image>();
  image.Color = color;
  image.CornerRadius = kPanelRadius;
  image.Shadow = kPanelShadow;
  image.RaycastTarget = false;
  return image;
}

}  // namespace sb
