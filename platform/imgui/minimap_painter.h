#pragma once

struct ImDrawList;
struct ImVec2;

namespace sb {

class MinimapInset;

// Draws the minimap's round window into an interface frame: the ground, the roads, the route,
// the markers, the destination and the bus at the centre pointing up.
class MinimapPainter {
 public:
  static void Paint(const MinimapInset& inset, ImDrawList& list, const ImVec2& topLeft,
                    const ImVec2& bottomRight, float alpha);
};

}  // namespace sb
