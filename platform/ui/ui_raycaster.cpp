/*
 * Resolves a canvas point by walking the object trees in drawing order and keeping the last target
 * that contains it. Raycast goes through the canvases, ButtonAt climbs from the object hit to its
 * button, and CanPress runs that same lookup at a button's centre and checks that the button
 * itself comes back.
 */
#include "platform/ui/ui_raycaster.h"

#include <algorithm>

#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_directory.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace sb {
namespace {

bool IsTarget(const GameObject& o) {
  for (const auto& c : o.Components()) {
    if (const auto* g = dynamic_cast<const Graphic*>(c.get())) {
      if (g->IsEnabled() && g->RaycastTarget) return true;
    }
    if (const auto* b = dynamic_cast<const Button*>(c.get())) {
      if (b->IsEnabled()) return true;
    }
  }
  return false;
}

// Depth first, remembering the last hit: later in drawing order is on top.
void Visit(GameObject& o, Vector2 point, GameObject*& hit) {
  // An inactive or dying object hides its whole subtree from presses, not just itself.
  if (!o.ActiveInHierarchy() || o.IsDestroyRequested()) return;
  if (const auto* rt = o.GetComponent<RectTransform>()) {
    if (IsTarget(o) && rt->CanvasRect().Contains(point)) hit = &o;
  }
  // Children are visited even when the parent's rectangle misses the point, so a child that sticks
  // out can still be hit.
  for (const auto& child : o.Children()) Visit(*child, point, hit);
}

}  // namespace

std::vector<Canvas*> UiRaycaster::CanvasesInDrawOrder() const {
  auto* directory = world_.Services().Get<CanvasDirectory>();
  std::vector<Canvas*> canvases =
      directory ? directory->Canvases(world_) : CanvasDirectory::Collect(world_);
  // The sort is stable so that canvases with equal SortOrder keep the order in which they were
  // collected.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortOrder < b->SortOrder; });
  return canvases;
}

GameObject* UiRaycaster::Raycast(Vector2 point) const {
  GameObject* hit = nullptr;
  for (const Canvas* canvas : CanvasesInDrawOrder()) {
    if (!canvas->IsActiveAndEnabled()) continue;
    GameObject* canvasHit = nullptr;
    Visit(canvas->Object(), point, canvasHit);
    // A canvas with nothing under the point leaves the hit from a lower canvas in place.
    if (canvasHit) hit = canvasHit;
  }
  return hit;
}

Button* UiRaycaster::ButtonAt(Vector2 point) const {
  GameObject* hit = Raycast(point);
  if (!hit) return nullptr;
  Button* button = hit->GetComponentInParent<Button>();
  if (!button || !button->IsActiveAndEnabled() || !button->Interactable) return nullptr;
  return button;
}

bool UiRaycaster::CanPress(const Button& button) const {
  if (!button.IsActiveAndEnabled() || !button.Interactable) return false;
  const auto* rt = button.Object().GetComponent<RectTransform>();
  if (!rt) return false;
  const Rect r = rt->CanvasRect();
  if (r.IsEmpty()) return false;
  return ButtonAt(r.Center()) == &button;
}

}  // namespace sb
