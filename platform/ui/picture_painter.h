#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/ui/picture.h"

namespace sb {

// Paints a picture in code: gradients, rounded rectangles, circles, rings and polygons with
// smooth edges, each blended over what is there. Coordinates are pixels from the top left.
// How the interface gets its wheel, pedals, coin, backdrops and the adverts' pictures without
// any image file.
class PicturePainter {
 public:
  // Sides are clamped to 1 … Picture limits a texture allows.
  PicturePainter(int width, int height, Color background = Color::Clear());

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Top to bottom between two colours over rows `top` … `bottom` (the whole height by default).
  void VerticalGradient(Color top, Color bottom, float from = 0, float to = -1);
  void FillRect(Vector2 min, Vector2 max, Color color, float radius = 0);
  void FillCircle(Vector2 centre, float radius, Color color);
  void FillRing(Vector2 centre, float inner, float outer, Color color);
  // Any simple polygon, filled by the even-odd rule.
  void FillPolygon(const std::vector<Vector2>& points, Color color);
  // A thick line with round ends.
  void Line(Vector2 a, Vector2 b, float width, Color color);
  // A five-pointed star.
  void FillStar(Vector2 centre, float outer, float inner, Color color);

  Color At(int x, int y) const;
  std::shared_ptr<Picture> Take(std::string label = "");
  // The pixels as a Picture holds them (RGBA8).
  std::vector<std::uint8_t> ToPixels() const;

  // A picture of that size whose pixels `paint` draws on a fresh painter when the picture is
  // first read (Picture::Painted): art of a scene that may never be shown.
  static std::shared_ptr<Picture> PaintLater(int width, int height,
                                             std::function<void(PicturePainter&)> paint,
                                             std::string label = "");

  static constexpr int kMaxSide = 2048;

 private:
  void Blend(int x, int y, Color color, float coverage);
  // Blends `color` over pixels of the box where `distance` (negative inside) says how far
  // each pixel centre is from the shape's edge.
  template <class Distance>
  void FillShape(float x0, float y0, float x1, float y1, Color color, Distance distance);

  int width_;
  int height_;
  std::vector<float> rgba_;  // straight alpha, 0 … 1
};

}  // namespace sb
