#include "platform/sdl/pointer_click_router.h"

#include "platform/ui/button.h"
#include "platform/ui/ui_raycaster.h"

namespace sb {

void PointerClickRouter::Press(const World& world, int pointerId, Vector2 canvasPoint) {
  Button* button = UiRaycaster(world).ButtonAt(canvasPoint);
  if (button) {
    pressed_[pointerId] = button;
  } else {
    pressed_.erase(pointerId);
  }
}

Button* PointerClickRouter::Release(const World& world, int pointerId, Vector2 canvasPoint) {
  const auto it = pressed_.find(pointerId);
  if (it == pressed_.end()) return nullptr;
  Button* pressed = it->second;
  pressed_.erase(it);
  if (UiRaycaster(world).ButtonAt(canvasPoint) != pressed) return nullptr;
  pressed->Click();
  return pressed;
}

void PointerClickRouter::Forget(const Component& component) {
  std::erase_if(pressed_, [&](const auto& entry) {
    return static_cast<const Component*>(entry.second) == &component;
  });
}

}  // namespace sb
