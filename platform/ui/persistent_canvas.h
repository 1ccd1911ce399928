#pragma once

#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/ui/ui_palette.h"

namespace sb {

class Button;
class GameObject;
class Text;
class World;

// The one canvas that outlives every scene. The interface objects of the persistent managers
// and services (notices, banners, the ad overlay, the consent forms) are its direct children,
// so they stay reachable by "PersistentCanvas/<name>" and are drawn above each scene's interface.
class PersistentCanvas : public Component {
 public:
  static constexpr const char* kName = "PersistentCanvas";
  static constexpr int kSortOrder = 1000;

  // Finds the canvas or creates it (persistent, active).
  static GameObject& Get(World& world);

  // Small builders shared by the services that draw on this canvas.
  // A direct child of the canvas placed at `anchor` with `size`; inactive when `active` is false.
  static GameObject& AddChild(World& world, std::string name, Vector2 anchor, Vector2 size,
                              bool active = false);
  // A full-screen child with an opaque backdrop that catches every press below it.
  static GameObject& AddBlockingPanel(World& world, std::string name, Color backdrop);
  static Text& AddLabel(GameObject& parent, std::string name, std::string value, Vector2 anchor,
                        Vector2 size, float fontSize = 40);
  // A rounded button with a soft shadow and a bold label, in the interface's look.
  static Button& AddButton(GameObject& parent, std::string name, std::string label, Vector2 anchor,
                           Vector2 size, std::string operation, std::function<void()> call,
                           Color color = UiPalette::Choice);
  // A rounded, shadowed card in the panel colour behind what follows it; never takes a press.
  static GameObject& AddCard(GameObject& parent, std::string name, Vector2 anchor, Vector2 size,
                             Color color = UiPalette::Panel);

 protected:
  void OnDestroy() override;
};

}  // namespace sb
