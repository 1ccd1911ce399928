#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector2.h"

namespace sb {

// A value between MinValue and MaxValue set by dragging along the element's rectangle.
// Listeners hear every change of the value, whether from a drag or from code.
class Slider : public Component {
 public:
  enum class Direction { BottomToTop, TopToBottom, LeftToRight, RightToLeft };

  float MinValue = 0;
  float MaxValue = 1;
  sb::Slider::Direction Orientation = Direction::BottomToTop;
  bool Interactable = true;

  float Value() const { return value_; }
  // Clamps to the range; listeners run only when the value changes.
  void SetValue(float value);
  // What a drag to `canvasPoint` does: the value under the point along the slider.
  void SetValueFromPoint(Vector2 canvasPoint);
  // The value a drag to `canvasPoint` would give.
  float ValueAt(Vector2 canvasPoint) const;

  // Returns a token for RemoveListener.
  int AddListener(std::function<void(float)> listener) {
    listeners_.push_back({++lastToken_, std::move(listener)});
    return lastToken_;
  }
  void RemoveListener(int token) {
    std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
  }

 private:
  float value_ = 0;
  int lastToken_ = 0;
  std::vector<std::pair<int, std::function<void(float)>>> listeners_;
};

}  // namespace sb
