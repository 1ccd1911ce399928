#include "platform/ui/rect_transform.h"

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"

namespace sb {

Rect RectTransform::ParentRectOf(const GameObject& object) {
  const GameObject* parent = object.Parent();
  if (parent) {
    if (const auto* rt = parent->GetComponent<RectTransform>()) return rt->CanvasRect();
    if (const auto* canvas = parent->GetComponent<Canvas>()) return canvas->CanvasRect();
    return ParentRectOf(*parent);
  }
  return Rect{{0, 0}, Canvas::kReferenceResolution};
}

Rect RectTransform::CanvasRect() const {
  const Rect parent = ParentRectOf(Object());
  const Vector2 ps = parent.Size();
  const Vector2 aMin = parent.Min + Vector2::Scale(ps, AnchorMin);
  const Vector2 aMax = parent.Min + Vector2::Scale(ps, AnchorMax);
  const Vector2 scale{Object().GetTransform().LocalScale().x, Object().GetTransform().LocalScale().y};
  const Vector2 size = Vector2::Scale((aMax - aMin) + SizeDelta, scale);
  const Vector2 pivotPos = aMin + Vector2::Scale(aMax - aMin, Pivot) + AnchoredPosition;
  const Vector2 min = pivotPos - Vector2::Scale(size, Pivot);
  return Rect{min, min + size};
}

}  // namespace sb
