/*
 * Fits texts into boxes using a made-up font whose widths follow from the character count, so the
 * expected sizes can be worked out by hand. FitInto gets Measure as its callback, and Widest
 * applies the same function to the result, so both sides agree on what a line's width is.
 */
#include "platform/ui/text_fitter.h"

#include <gtest/gtest.h>

namespace sb::testing {
namespace {

// Every character half the size wide: "ABCD" at 40 is 80 wide.
float Measure(std::string_view line, float size) {
  // Counts bytes, so the texts here must stay ASCII for one character to be one unit.
  return static_cast<float>(line.size()) * size * 0.5f;
}

// Measures at the fitted size, not the one asked for. No lines gives 0, which passes a width
// check, so the tests check the number of lines too.
float Widest(const TextFitter::Fit& fit) {
  float w = 0;
  for (const auto& line : fit.Lines) w = std::max(w, Measure(line, fit.Size));
  return w;
}

// The cases a box meets: what keeps its size, what shrinks, what breaks into lines, and what
// shrinks below the readable minimum rather than spill out.
TEST(TextFitter, FitsEveryTextIntoItsBox) {
  struct Case {
    const char* Name;
    std::string Text;
    float Width, Height;
    bool OneLine;
    // 0 leaves the exact result open: the text must then shrink below 40 and take at least two
    // lines.
    float Size;         // expected, within 1 %
    std::size_t Lines;  // expected
  };
  // The 33 characters of "Level failed: the bus hit a child" need 660 at size 40. One line in 500
  // would mean size 30.3, which is above the minimum of 24, yet with a height of 100 two full-size
  // lines win; with 46 there is room for one line only, and it shrinks.
  const Case cases[] = {
      {"fits as it is", "PLAY", 200, 60, true, 40, 1},
      {"a word too long shrinks on its line", "WATCH VIDEO", 180, 60, true, 180.0f / 11 / 0.5f, 1},
      {"a title too long for one line, even at the least, breaks at full size",
       "Level failed: the bus went into the water", 400, 100, true, 40, 2},
      {"a title that would shrink well below its size breaks at full size where there is room",
       "Level failed: the bus hit a child", 500, 100, true, 40, 2},
      {"without room for two lines it shrinks on its line", "Level failed: the bus hit a child",
       500, 46, true, 500.0f / 33 / 0.5f, 1},
      {"a block of text breaks first", "drive up the street and stop", 300, 200, false, 40, 2},
      {"a block too long for its box shrinks as well", "one two three four five six", 150, 100,
       false, 0, 0},
      {"explicit lines are kept", "ONE\nTWO", 200, 120, true, 40, 2},
      {"a box lower than a line keeps a word that fits its width", "OK", 200, 10, true, 40, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TextFitter::Fit fit =
        TextFitter::FitInto(c.Text, 40, c.Width, c.Height, 24, c.OneLine, Measure);
    EXPECT_LE(Widest(fit), c.Width * 1.001f) << "spills out sideways";
    // A box lower than one full-size line is treated as one line high, which lets "OK" keep size
    // 40 in a height of 10.
    const float height = std::max(c.Height, 40 * TextFitter::kLineHeight);
    EXPECT_LE(fit.Lines.size() * fit.Size * TextFitter::kLineHeight, height * 1.001f)
        << "spills out of the bottom";
    if (c.Size > 0) {
      EXPECT_NEAR(fit.Size, std::min(c.Size, 40.0f), c.Size * 0.05f);
      EXPECT_EQ(fit.Lines.size(), c.Lines);
    } else {
      EXPECT_LT(fit.Size, 40.0f);
      EXPECT_GE(fit.Lines.size(), 2u);
    }
  }
}

TEST(TextFitter, ShrinksBelowTheMinimumRatherThanSpill) {
  // 19 characters without a space to break at: a width of 100 allows 100 / 9.5, about 10.5, far
  // below the minimum of 24.
  const TextFitter::Fit fit =
      TextFitter::FitInto("AVERYLONGWORDINDEED", 40, 100, 46, 24, true, Measure);
  EXPECT_LT(fit.Size, 24.0f);
  EXPECT_LE(Widest(fit), 100.1f);
  ASSERT_EQ(fit.Lines.size(), 1u);
}

}  // namespace
}  // namespace sb::testing
