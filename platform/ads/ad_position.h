#pragma once

namespace sb {

// Where a banner view is anchored on the screen, in the SDK's own order.
enum class AdPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6,
};

}  // namespace sb
