#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"

namespace sb {
namespace {

// Where an element's children are laid out: a rectangle in the element's own frame (before its
// scale) and the map from that frame to the canvas, q ↦ q·scale + offset.
struct Frame {
  Rect Area;
  Vector2 Scale{1, 1};
  Vector2 Offset;

  Vector2 ToCanvas(Vector2 q) const { return Vector2::Scale(q, Scale) + Offset; }
};

Frame FrameOf(const GameObject* object);

Frame AreaOnly(Rect area) {
  Frame f;
  f.Area = area;
  return f;
}

// The element's unscaled rectangle in its parent's frame, and its pivot point there.
Rect LocalRect(const RectTransform& rt, const Frame& parent, Vector2& pivotPoint) {
  const Vector2 ps = parent.Area.Size();
  const Vector2 aMin = parent.Area.Min + Vector2::Scale(ps, rt.AnchorMin);
  const Vector2 aMax = parent.Area.Min + Vector2::Scale(ps, rt.AnchorMax);
  const Vector3 lp = rt.Object().GetTransform().LocalPosition();
  const Vector2 size = (aMax - aMin) + rt.SizeDelta;
  // The transform's local position offsets the element as well, as a shake or punch moves it.
  pivotPoint =
      aMin + Vector2::Scale(aMax - aMin, rt.Pivot) + rt.AnchoredPosition + Vector2{lp.x, lp.y};
  const Vector2 min = pivotPoint - Vector2::Scale(size, rt.Pivot);
  return Rect{min, min + size};
}

Frame ChildFrame(const RectTransform& rt, const Frame& parent) {
  Vector2 pivot;
  const Rect local = LocalRect(rt, parent, pivot);
  const Vector3 s3 = rt.Object().GetTransform().LocalScale();
  const Vector2 s{s3.x, s3.y};
  // Scaling about the pivot inside the parent's frame, then the parent's own map.
  Frame f;
  f.Area = local;
  f.Scale = Vector2::Scale(s, parent.Scale);
  f.Offset = Vector2::Scale(pivot - Vector2::Scale(pivot, s), parent.Scale) + parent.Offset;
  return f;
}

Frame FrameOf(const GameObject* object) {
  if (!object) return AreaOnly(Rect{{0, 0}, Canvas::kReferenceResolution});
  if (const auto* rt = object->GetComponent<RectTransform>()) {
    return ChildFrame(*rt, FrameOf(object->Parent()));
  }
  if (const auto* canvas = object->GetComponent<Canvas>()) return AreaOnly(canvas->CanvasRect());
  return FrameOf(object->Parent());
}

Rect MapToCanvas(const Frame& f, const Rect& r) {
  const Vector2 a = f.ToCanvas(r.Min);
  const Vector2 b = f.ToCanvas(r.Max);
  return Rect{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace

Rect RectTransform::ParentRectOf(const GameObject& object) {
  const Frame f = FrameOf(object.Parent());
  return MapToCanvas(f, f.Area);
}

Rect RectTransform::CanvasRect() const {
  const Frame f = ChildFrame(*this, FrameOf(Object().Parent()));
  return MapToCanvas(f, f.Area);
}

}  // namespace sb
