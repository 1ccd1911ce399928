/*
 * Looks up buttons by the operation they are bound to and explains why one cannot be pressed. Both
 * searches walk the same list of bound buttons, topmost first, and differ only in whether the
 * raycaster must accept or reject the button.
 */
#include "app/automation/button_finder.h"

#include <vector>

#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_raycaster.h"

namespace sb {
namespace {

// Adds a parent before its children, following drawing order. An inactive or dying object hides
// its whole subtree from the search.
void Collect(GameObject& o, std::vector<Button*>& out) {
  if (!o.ActiveInHierarchy() || o.IsDestroyRequested()) return;
  for (Button* b : o.GetComponents<Button>()) out.push_back(b);
  for (const auto& child : o.Children()) Collect(*child, out);
}

// Bound buttons, topmost first.
std::vector<Button*> BoundTopFirst(const World& world, const std::string& operation,
                                   const std::optional<std::string>& argument) {
  std::vector<Button*> all;
  for (Canvas* canvas : UiRaycaster(world).CanvasesInDrawOrder()) Collect(canvas->Object(), all);
  std::vector<Button*> bound;
  // Walking backwards puts the last drawn first: A, B, C collected gives C, B, A.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Button* b = *it;
    if (argument ? b->IsBoundTo(operation, *argument) : b->IsBoundTo(operation)) bound.push_back(b);
  }
  return bound;
}

}  // namespace

Button* ButtonFinder::TopmostPressable(const World& world, const std::string& operation,
                                       const std::optional<std::string>& argument) {
  const UiRaycaster raycaster(world);
  for (Button* b : BoundTopFirst(world, operation, argument)) {
    // A covered button is passed over, so one further down can still be returned.
    if (raycaster.CanPress(*b)) return b;
  }
  return nullptr;
}

Button* ButtonFinder::TopmostBlocked(const World& world, const std::string& operation,
                                     const std::optional<std::string>& argument) {
  const UiRaycaster raycaster(world);
  for (Button* b : BoundTopFirst(world, operation, argument)) {
    if (!raycaster.CanPress(*b)) return b;
  }
  return nullptr;
}

// Tests run from the button's own state to its surroundings, and the first that fails gives the
// reason. The rectangle has to be checked before its center is used for the raycast.
std::string ButtonFinder::WhyNotPressable(const World& world, const Button& button) {
  const std::string what = "button \"" + button.Object().Path() + "\"";
  if (!button.Object().ActiveInHierarchy()) return what + " is inactive";
  if (!button.IsEnabled()) return what + " is disabled";
  if (!button.Interactable) return what + " is not interactable";
  const auto* rt = button.Object().GetComponent<RectTransform>();
  if (!rt || rt->CanvasRect().IsEmpty()) return what + " has no area on a canvas";
  if (const GameObject* top = UiRaycaster(world).Raycast(rt->CanvasRect().Center())) {
    // A hit on the button's own child, such as a label, does not count as cover.
    if (top != &button.Object() && !top->IsDescendantOf(button.Object())) {
      return what + " is covered by \"" + top->Path() + "\"";
    }
  }
  return what + " is not on an active canvas";
}

}  // namespace sb
