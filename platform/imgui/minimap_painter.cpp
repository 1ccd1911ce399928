/*
 * Turns the inset into a MinimapPicture, whose positions are in units of the window's radius with
 * Y up, and adds it to the draw list from back to front. Line widths and dot sizes scale with the
 * radius but have minimums in pixels, so a small map stays readable. Nothing is kept between
 * calls.
 */
#include "platform/imgui/minimap_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/imgui/im_colour.h"
#include "platform/minimap/minimap_inset.h"
#include "platform/minimap/minimap_picture.h"

namespace sb {
namespace {

constexpr int kCircleSegments = 64;

// Finite01 turns an alpha that is not a number into 0, so such a map is drawn invisible.
ImU32 ToIm(Color c, float alpha) {
  return ImColourOf(c, 1, Finite01(alpha));
}

}  // namespace

void MinimapPainter::Paint(const MinimapInset& inset, ImDrawList& list, const ImVec2& topLeft,
                           const ImVec2& bottomRight, float alpha) {
  const MinimapPicture picture = MinimapPicture::Of(inset);
  if (!picture.Visible) return;
  const ImVec2 centre{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
  // The largest circle that fits: a box of 200 × 100 gives a radius of 50, centred.
  const float radius = std::min(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y) / 2;
  // Written as a negation so that a radius that is not a number returns too.
  if (!(radius > 1)) return;
  auto at = [&](Vector2 p) { return ImVec2{centre.x + p.x * radius, centre.y - p.y * radius}; };

  list.AddCircleFilled(centre, radius, ToIm(inset.GroundColor, alpha), kCircleSegments);
  for (const MinimapPicture::Line& road : picture.Roads) {
    list.AddLine(at(road.From), at(road.To), ToIm(inset.RoadColor, alpha),
                 std::max(2.0f, road.Width * radius));
  }
  if (picture.Route.size() >= 2) {
    std::vector<ImVec2> points;
    for (Vector2 p : picture.Route) points.push_back(at(p));
    list.AddPolyline(points.data(), static_cast<int>(points.size()), ToIm(inset.RouteColor, alpha),
                     ImDrawFlags_None, std::max(3.0f, radius * 0.035f));
  }
  for (const MinimapPicture::Dot& dot : picture.Markers) {
    list.AddCircleFilled(at(dot.At), std::max(3.0f, radius * 0.04f * dot.Size),
                         ToIm(dot.Color, alpha));
  }
  if (picture.HasDestination) {
    const float size = std::max(4.0f, radius * 0.055f);
    list.AddCircleFilled(at(picture.Destination), size, ToIm(inset.DestinationColor, alpha));
    list.AddCircle(at(picture.Destination), size, ToIm(Color::White(), alpha), 0, 2);
  }
  // The bus: an arrowhead at the centre, pointing the way it faces.
  const float s = std::max(5.0f, radius * 0.07f);
  // At radius 100, s is 7: the tip is 7 pixels above the centre, the base 5.6 below it and 4.9 to
  // each side.
  list.AddTriangleFilled({centre.x, centre.y - s}, {centre.x - s * 0.7f, centre.y + s * 0.8f},
                         {centre.x + s * 0.7f, centre.y + s * 0.8f}, ToIm(inset.BusColor, alpha));
  // The rim comes last, covering the ragged ends of lines that reach the edge.
  list.AddCircle(centre, radius, ToIm(Color::White(), alpha * 0.9f), kCircleSegments, 3);
}

}  // namespace sb
