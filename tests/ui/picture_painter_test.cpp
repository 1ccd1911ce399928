/*
 * Paints small pictures in memory and checks chosen pixels against colours worked out by hand,
 * then the bytes of the finished picture. Bytes lie row by row, four to a pixel, so channel k of
 * (x, y) is at (y * width + x) * 4 + k. The last test runs one paint function both at once and
 * deferred, and expects equal bytes.
 */
#include "platform/ui/picture_painter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sb {
namespace {

TEST(PicturePainter, ShapesCoverTheirInsideWithASoftEdgeAndBlendOverWhatIsThere) {
  PicturePainter p(100, 60, Color{0, 0, 1, 1});
  // The rim reaches x = 30 + 20.5 = 50.5, so it covers pixel 50 only in part.
  p.FillCircle({30, 30}, 20.5f, Color{1, 0, 0, 1});
  p.FillRect({60, 10}, {95, 50}, Color{0, 1, 0, 0.5f}, 10);
  EXPECT_FLOAT_EQ(p.At(30, 30).r, 1);
  EXPECT_FLOAT_EQ(p.At(30, 5).r, 0);  // outside the circle: the background
  const float edge = p.At(50, 30).r;  // the pixel the rim crosses
  EXPECT_GT(edge, 0.1f);
  EXPECT_LT(edge, 0.9f);
  EXPECT_NEAR(p.At(77, 30).g, 0.5f, 0.01f);  // half green over the blue
  EXPECT_NEAR(p.At(77, 30).b, 0.5f, 0.01f);
  // With a radius of 10 the corner is rounded about (70, 20), and this pixel is some 13 away from
  // there.
  EXPECT_FLOAT_EQ(p.At(60, 10).g, 0);  // the rounded corner is left out

  const auto picture = p.Take("test");
  ASSERT_EQ(picture->Pixels.size(), 100u * 60 * 4);
  EXPECT_EQ(picture->Pixels[(30 * 100 + 30) * 4], 255);
  EXPECT_EQ(picture->Label, "test");
}

TEST(PicturePainter, PolygonsFillByTheEvenOddRuleAndSizesStayInBounds) {
  PicturePainter star(64, 64);
  star.FillStar({32, 32}, 30, 12, Color::White());
  EXPECT_FLOAT_EQ(star.At(32, 32).a, 1);
  // About 23 above the centre: beyond the inner radius of 12, so only a point of the star reaches
  // it.
  EXPECT_FLOAT_EQ(star.At(31, 9).a, 1);  // the top point
  EXPECT_FLOAT_EQ(star.At(6, 12).a, 0);  // between two points
  EXPECT_FLOAT_EQ(star.At(-1, 0).a, 0);  // off the picture reads clear

  PicturePainter huge(1 << 20, -5);
  EXPECT_EQ(huge.Width(), PicturePainter::kMaxSide);
  EXPECT_EQ(huge.Height(), 1);
}

TEST(PicturePainter, PixelsRoundToTheNearestLevelAndAPictureMayBePaintedOnFirstRead) {
  // Gradient, soft rim and partial alpha give values between two levels, such as 0.5 * 255 =
  // 127.5, which must become 128; cutting off the fraction would fail.
  const auto paint = [](PicturePainter& p) {
    p.VerticalGradient(Color{0, 0, 0, 1}, Color{1, 0.3f, 0.7f, 0.5f});
    p.FillCircle({20, 20}, 13.3f, Color{0.2f, 0.9f, 0.1f, 0.6f});
  };
  PicturePainter now(37, 41);
  paint(now);
  const auto painted = now.Take();
  for (int y = 0; y < 41; ++y) {
    for (int x = 0; x < 37; ++x) {
      // Read after Take, so taking the picture must leave the painter's colours readable.
      const Color c = now.At(x, y);
      const float channels[] = {c.r, c.g, c.b, c.a};
      for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(painted->Pixels[(y * 37 + x) * 4 + k], std::lround(channels[k] * 255))
            << x << "," << y << " channel " << k;
      }
    }
  }

  int runs = 0;
  const auto later = PicturePainter::PaintLater(37, 41, [&](PicturePainter& p) {
    ++runs;
    paint(p);
  });
  EXPECT_EQ(later->Width, 37);
  EXPECT_EQ(later->Height, 41);
  EXPECT_FALSE(later->IsPainted());
  EXPECT_TRUE(later->Pixels.empty());
  EXPECT_EQ(runs, 0);
  const std::shared_ptr<const Picture> shown = later;  // what an image holds
  // The first read paints, even through a pointer to const; the second must reuse the pixels,
  // which is why `runs` ends at 1.
  EXPECT_EQ(shown->Painted(), painted->Pixels);
  EXPECT_EQ(shown->Painted(), painted->Pixels);
  EXPECT_TRUE(later->IsPainted());
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace sb
