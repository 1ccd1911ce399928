#include "platform/ui/ui_raycaster.h"

#include <algorithm>

#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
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
  if (!o.ActiveInHierarchy() || o.IsDestroyRequested()) return;
  if (const auto* rt = o.GetComponent<RectTransform>()) {
    if (IsTarget(o) && rt->CanvasRect().Contains(point)) hit = &o;
  }
  for (const auto& child : o.Children()) Visit(*child, point, hit);
}

// Outermost canvases at any depth; a canvas inside another is drawn as part of it.
void CollectCanvases(const std::vector<std::unique_ptr<GameObject>>& objects,
                     std::vector<Canvas*>& out) {
  for (const auto& o : objects) {
    if (auto* c = o->GetComponent<Canvas>()) {
      out.push_back(c);
    } else {
      CollectCanvases(o->Children(), out);
    }
  }
}

}  // namespace

std::vector<Canvas*> UiRaycaster::CanvasesInDrawOrder() const {
  std::vector<Canvas*> canvases;
  CollectCanvases(world_.SceneRoots(), canvases);
  CollectCanvases(world_.PersistentRoots(), canvases);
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
