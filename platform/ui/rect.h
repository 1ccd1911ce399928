#pragma once

#include "platform/math/vector2.h"

namespace sb {

// An axis-aligned rectangle on the canvas, in reference pixels, origin bottom left.
struct Rect {
  Vector2 Min;
  Vector2 Max;

  Vector2 Size() const { return Max - Min; }
  Vector2 Center() const { return {(Min.x + Max.x) * 0.5f, (Min.y + Max.y) * 0.5f}; }
  bool Contains(Vector2 p) const {
    return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y;
  }
  bool IsEmpty() const { return Max.x <= Min.x || Max.y <= Min.y; }
};

}  // namespace sb
