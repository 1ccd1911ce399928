/*
 * Rasterises shapes into a float RGBA buffer and converts it to bytes only at the end. Each shape
 * supplies a bounding box and a signed distance function to FillShape, which turns distance into
 * coverage and hands each pixel to Blend, the one place where drawing changes the buffer. Calls
 * paint over earlier ones, so their order matters. Take converts the buffer at once, while the
 * static PaintLater wraps the same steps in a closure that the Picture runs on first read.
 */
#include "platform/ui/picture_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sb {
namespace {

float Clamp01(float v) {
  // std::clamp lets NaN through, so non-finite input is turned into 0 first; infinity therefore
  // gives 0 as well, not 1.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a, ap = p - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  // Clamping t keeps the nearest point on the segment, which is what rounds a line's ends. A
  // zero-length segment uses t = 0 and measures the distance to a.
  const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
  const Vector2 d = ap - ab * t;
  return std::sqrt(d.x * d.x + d.y * d.y);
}

}  // namespace

// The sides are declared before the buffer and so initialised first; its size follows the clamped
// values: 0 × 5000 becomes 1 × 2048.
PicturePainter::PicturePainter(int width, int height, Color background)
    : width_(std::clamp(width, 1, kMaxSide)),
      height_(std::clamp(height, 1, kMaxSide)),
      rgba_(static_cast<std::size_t>(width_) * height_ * 4) {
  for (std::size_t i = 0; i < rgba_.size(); i += 4) {
    rgba_[i] = Clamp01(background.r);
    rgba_[i + 1] = Clamp01(background.g);
    rgba_[i + 2] = Clamp01(background.b);
    rgba_[i + 3] = Clamp01(background.a);
  }
}

void PicturePainter::Blend(int x, int y, Color color, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const float a = Clamp01(color.a) * Clamp01(coverage);
  if (a <= 0) return;
  float* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  // Source-over with straight alpha: colours are weighted by alpha, then divided by the resulting
  // alpha. Half-opaque paint over a half-opaque pixel gives out = 0.5 + 0.5 × 0.5 = 0.75 and keep
  // = 0.25, so the new colour counts for two thirds and the old for one third.
  const float out = a + p[3] * (1 - a);
  if (out <= 0) return;
  const float keep = p[3] * (1 - a);
  p[0] = (Clamp01(color.r) * a + p[0] * keep) / out;
  p[1] = (Clamp01(color.g) * a + p[1] * keep) / out;
  p[2] = (Clamp01(color.b) * a + p[2] * keep) / out;
  p[3] = out;
}

template <class Distance>
void PicturePainter::FillShape(float x0, float y0, float x1, float y1, Color color,
                               Distance distance) {
  // The box is widened by a pixel for the soft edge and clipped to the picture, so a shape wholly
  // outside it leaves the loops empty.
  const int xa = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  const int ya = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int xb = std::min(width_ - 1, static_cast<int>(std::ceil(x1)) + 1);
  const int yb = std::min(height_ - 1, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = ya; y <= yb; ++y) {
    for (int x = xa; x <= xb; ++x) {
      const float d = distance(Vector2{x + 0.5f, y + 0.5f});
      // A centre half a pixel inside (d = -0.5) gets full coverage, one on the edge half, and one
      // half a pixel outside none.
      Blend(x, y, color, 0.5f - d);  // a one-pixel soft edge
    }
  }
}

void PicturePainter::VerticalGradient(Color top, Color bottom, float from, float to) {
  if (to < 0) to = static_cast<float>(height_);
  // A span of at least one row avoids dividing by zero. Rows are sampled at their centres: over a
  // height of 4, t runs 0.125, 0.375, 0.625, 0.875, so neither end colour is reached exactly.
  const float span = std::max(to - from, 1.0f);
  for (int y = std::max(0, static_cast<int>(from)); y < std::min(height_, static_cast<int>(to));
       ++y) {
    const Color c = Mix(top, bottom, Clamp01((y + 0.5f - from) / span));
    for (int x = 0; x < width_; ++x) Blend(x, y, c, 1);
  }
}

void PicturePainter::FillRect(Vector2 min, Vector2 max, Color color, float radius) {
  const Vector2 c{(min.x + max.x) / 2, (min.y + max.y) / 2};
  // Absolute half sizes let the two corners come in either order. The radius is capped at the
  // shorter half, so a large one gives fully round ends.
  const Vector2 half{std::fabs(max.x - min.x) / 2, std::fabs(max.y - min.y) / 2};
  const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  FillShape(c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y, color, [&](Vector2 p) {
    // Distances are taken from an inner rectangle shrunk by r, then r is subtracted. For a 10 × 10
    // square with r = 2, a point 4 right of the centre has qx = 1 and qy = -3, giving 1 + 0 - 2 =
    // -1: one pixel inside.
    const float qx = std::fabs(p.x - c.x) - (half.x - r);
    const float qy = std::fabs(p.y - c.y) - (half.y - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  });
}

void PicturePainter::FillCircle(Vector2 centre, float radius, Color color) {
  FillShape(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, color,
            [&](Vector2 p) {
              const Vector2 d = p - centre;
              return std::sqrt(d.x * d.x + d.y * d.y) - radius;
            });
}

void PicturePainter::FillRing(Vector2 centre, float inner, float outer, Color color) {
  FillShape(centre.x - outer, centre.y - outer, centre.x + outer, centre.y + outer, color,
            [&](Vector2 p) {
              const Vector2 d = p - centre;
              const float r = std::sqrt(d.x * d.x + d.y * d.y);
              // The larger of the two edge distances is negative only between the circles: with
              // radii 3 and 5, r = 4 gives -1 and r = 2 gives 1.
              return std::max(r - outer, inner - r);
            });
}

void PicturePainter::Line(Vector2 a, Vector2 b, float width, Color color) {
  const float h = width / 2;
  FillShape(std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
            std::max(a.y, b.y) + h, color, [&](Vector2 p) { return SegmentDistance(p, a, b) - h; });
}

void PicturePainter::FillPolygon(const std::vector<Vector2>& points, Color color) {
  if (points.size() < 3) return;
  float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const Vector2& p : points) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  FillShape(x0, y0, x1, y1, color, [&](Vector2 p) {
    bool inside = false;
    float nearest = 1e9f;
    // Starting j at the last point closes the outline without repeating the first one.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Vector2 a = points[i], b = points[j];
      // Each edge crossed to the right of p flips `inside`. The test on the two y values comes
      // first and rules out horizontal edges, so the division never sees b.y equal to a.y.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
        inside = !inside;
      }
      nearest = std::min(nearest, SegmentDistance(p, a, b));
    }
    return inside ? -nearest : nearest;
  });
}

void PicturePainter::FillStar(Vector2 centre, float outer, float inner, Color color) {
  std::vector<Vector2> points;
  for (int i = 0; i < 10; ++i) {
    // Steps of 36 degrees starting at -90; y grows downwards, so the first outer point is straight
    // above the centre.
    const float angle = std::numbers::pi_v<float> * (i / 5.0f - 0.5f);
    const float r = i % 2 == 0 ? outer : inner;
    points.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
  }
  FillPolygon(points, color);
}

Color PicturePainter::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  const float* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

std::vector<std::uint8_t> PicturePainter::ToPixels() const {
  std::vector<std::uint8_t> pixels(rgba_.size());
  for (std::size_t i = 0; i < rgba_.size(); ++i) {
    // Rounds half away from zero as lround does, without its call: this loop is most of what
    // a large picture costs after its shapes.
    const float v = Clamp01(rgba_[i]) * 255;
    // The cast truncates: 0.5 becomes 127.5, whole is 127 and the remainder 0.5 rounds it up to
    // 128. At 1 the remainder is 0, so 255 cannot wrap round.
    const auto whole = static_cast<std::uint8_t>(v);
    pixels[i] =
        v - static_cast<float>(whole) >= 0.5f ? static_cast<std::uint8_t>(whole + 1) : whole;
  }
  return pixels;
}

std::shared_ptr<Picture> PicturePainter::Take(std::string label) {
  auto picture = std::make_shared<Picture>();
  picture->Width = width_;
  picture->Height = height_;
  picture->Label = std::move(label);
  // The pixels are a copy; the painter keeps its buffer and can go on drawing without changing
  // this picture.
  picture->Pixels = ToPixels();
  return picture;
}

std::shared_ptr<Picture> PicturePainter::PaintLater(int width, int height,
                                                    std::function<void(PicturePainter&)> paint,
                                                    std::string label) {
  auto picture = std::make_shared<Picture>();
  // Clamped as the constructor does, so the size announced now matches the pixels painted later.
  picture->Width = std::clamp(width, 1, kMaxSide);
  picture->Height = std::clamp(height, 1, kMaxSide);
  picture->Label = std::move(label);
  // The closure owns `paint`, but whatever `paint` refers to must still be alive at the first
  // Painted().
  picture->PaintLater([w = picture->Width, h = picture->Height, paint = std::move(paint)] {
    PicturePainter painter(w, h);
    paint(painter);
    return painter.ToPixels();
  });
  return picture;
}

}  // namespace sb
