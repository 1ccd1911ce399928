/*
 * Holds a value within a range and tells listeners when it changes; a canvas point becomes a value
 * through ValueAt and then takes the same path as SetValue.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace sb {

void Slider::SetValue(float value) {
  if (!std::isfinite(value)) return;
  // The range may be given reversed, but std::clamp needs its bounds in order.
  const float lo = std::min(MinValue, MaxValue), hi = std::max(MinValue, MaxValue);
  value = std::clamp(value, lo, hi);
  // Compared after clamping, so 15 on a 0 … 10 slider already at 10 notifies nobody.
  if (value == value_) return;
  value_ = value;
  // A listener may add listeners; run over a copy.
  const auto listeners = listeners_;
  // value_ is read afresh for each call: if a listener sets another value, those after it receive
  // that one.
  for (const auto& l : listeners) l.second(value_);
}

float Slider::ValueAt(Vector2 p) const {
  const auto* rt = Object().GetComponent<RectTransform>();
  if (!rt) return value_;
  const Rect r = rt->CanvasRect();
  const Vector2 size = r.Size();
  float t = 0;
  switch (Orientation) {
    case Direction::BottomToTop:
      t = size.y > 0 ? (p.y - r.Min.y) / size.y : 0;
      break;
    case Direction::TopToBottom:
      t = size.y > 0 ? 1 - (p.y - r.Min.y) / size.y : 0;
      break;
    case Direction::LeftToRight:
      t = size.x > 0 ? (p.x - r.Min.x) / size.x : 0;
      break;
    case Direction::RightToLeft:
      t = size.x > 0 ? 1 - (p.x - r.Min.x) / size.x : 0;
      break;
  }
  // Left to right over x 100 … 300, a point at 150 gives t = 0.25, or 2.5 in a 0 … 10 range;
  // points beyond the ends give the end values.
  return MinValue + std::clamp(t, 0.0f, 1.0f) * (MaxValue - MinValue);
}

void Slider::SetValueFromPoint(Vector2 canvasPoint) {
  if (Interactable) SetValue(ValueAt(canvasPoint));
}

}  // namespace sb
