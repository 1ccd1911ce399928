/*
 * Pairs each pointer's press with its release through pressed_, which maps a pointer id to the
 * button it went down on. Several pointers may hold one button, so its pressed look is lifted only
 * when the last of them lets go.
 */
#include "platform/sdl/pointer_click_router.h"

#include "platform/ui/button.h"
#include "platform/ui/ui_raycaster.h"

namespace sb {

void PointerClickRouter::Press(const World& world, int pointerId, Vector2 canvasPoint) {
  Button* button = UiRaycaster(world).ButtonAt(canvasPoint);
  Cancel(pointerId);
  if (button) {
    pressed_[pointerId] = button;
    button->SetPressed(true);
  }
}

void PointerClickRouter::Cancel(int pointerId) {
  const auto it = pressed_.find(pointerId);
  if (it == pressed_.end()) return;
  Button* button = it->second;
  pressed_.erase(it);
  Unpress(*button);
}

void PointerClickRouter::Unpress(Button& button) {
  // Callers erase their own entry first; otherwise the search would find it and the button would
  // stay down.
  for (const auto& [id, held] : pressed_) {
    if (held == &button) return;  // another pointer still holds it down
  }
  button.SetPressed(false);
}

void PointerClickRouter::Clear() {
  for (const auto& [id, button] : pressed_) button->SetPressed(false);
  pressed_.clear();
}

Button* PointerClickRouter::Release(const World& world, int pointerId, Vector2 canvasPoint) {
  const auto it = pressed_.find(pointerId);
  if (it == pressed_.end()) return nullptr;
  Button* pressed = it->second;
  // Erased before Click(), so a handler that reaches back into the router finds this press already
  // finished.
  pressed_.erase(it);
  Unpress(*pressed);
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
