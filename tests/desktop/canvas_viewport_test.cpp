#include "platform/ui/canvas_viewport.h"

#include <gtest/gtest.h>

namespace sb {
namespace {

TEST(CanvasViewport, FitsTheCanvasWholeWithBarsAndFlipsY) {
  struct Case {
    int w, h;
    Vector2 window;                 // a window pixel
    std::optional<Vector2> canvas;  // where it lands
  };
  const Case cases[] = {
      {1920, 1080, {0, 0}, Vector2{0, 1080}},  // top left is the canvas's top left
      {1920, 1080, {1920, 1080}, Vector2{1920, 0}},
      {960, 540, {480, 270}, Vector2{960, 540}},    // half size, centre
      {1000, 1080, {500, 540}, Vector2{960, 540}},  // narrow: bars above and below
      {1000, 1080, {500, 100}, std::nullopt},       // on the top bar
      {2560, 1080, {100, 540}, std::nullopt},       // wide: on the left bar
      {2560, 1080, {320, 1080}, Vector2{0, 0}},     // the canvas's bottom left corner
      {0, 0, {0, 0}, std::nullopt},                 // a minimised window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.w << "x" << c.h << " at " << c.window.x << "," << c.window.y);
    const CanvasViewport vp(c.w, c.h);
    const auto got = vp.ToCanvas(c.window);
    ASSERT_EQ(got.has_value(), c.canvas.has_value());
    if (!got) continue;
    EXPECT_NEAR(got->x, c.canvas->x, 0.01);
    EXPECT_NEAR(got->y, c.canvas->y, 0.01);
    const Vector2 back = vp.ToWindow(*got);
    EXPECT_NEAR(back.x, c.window.x, 0.01);
    EXPECT_NEAR(back.y, c.window.y, 0.01);
  }
}

}  // namespace
}  // namespace sb
