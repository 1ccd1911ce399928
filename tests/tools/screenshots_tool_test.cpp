#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/stb/stb_image_decoder.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

// How many different colours a picture has, counted on a coarse grid: a blank or one-colour
// frame has one or two, a drawn screen dozens.
std::size_t Colours(const Picture& p) {
  std::set<std::uint32_t> seen;
  for (int y = 0; y < p.Height; y += 8) {
    for (int x = 0; x < p.Width; x += 8) {
      const std::size_t i = (static_cast<std::size_t>(y) * p.Width + x) * 4;
      seen.insert(static_cast<std::uint32_t>(p.Pixels[i] >> 4) << 8 |
                  static_cast<std::uint32_t>(p.Pixels[i + 1] >> 4) << 4 | (p.Pixels[i + 2] >> 4));
    }
  }
  return seen.size();
}

struct Rgb {
  int r, g, b;
};

Rgb At(const Picture& p, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * p.Width + x) * 4;
  return {p.Pixels[i], p.Pixels[i + 1], p.Pixels[i + 2]};
}

bool Near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= 16 && std::abs(a.g - b.g) <= 16 && std::abs(a.b - b.b) <= 16;
}

// The start of tools/screenshots, up to the first level grid, on a virtual display of its own
// with the window at 1920 x 1080: every screen it names is written at the window's size and
// shows a drawn screen rather than a blank one, and the interface fills the larger window: the
// menu's buttons in its corners stand where the canvas puts them, whole.
TEST(ScreenshotsTool, WritesEveryScreenUpToTheLevelGridAtFullHdAndNoneIsBlank) {
  const std::filesystem::path tool = std::filesystem::path(SB_SOURCE_DIR) / "tools/screenshots";
  if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v python3 >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs Xvfb and python3";
  }
  test::TempDir dir;
  const std::filesystem::path out = dir.Path() / "shots";
  ::unsetenv("DISPLAY");  // the tool starts its own display, clear of the other window tests
  test::ChildProcess run("/usr/bin/env",
                         {"python3", tool.string(), out.string(), "--bin", SB_SCHOOLBUS_BIN,
                          "--only", "start", "--size", "1920x1080"},
                         dir.Path() / "stderr.txt");
  while (run.ReadLine(std::chrono::seconds(120))) {
  }
  ASSERT_EQ(run.Wait(std::chrono::seconds(120)), 0) << run.Stderr();

  const char* screens[] = {"consent", "loading",         "menu", "bus-stand", "bus-stand-for-sale",
                           "modes",   "levels-passenger"};
  StbImageDecoder decoder;
  std::shared_ptr<const Picture> menu;
  for (const char* screen : screens) {
    SCOPED_TRACE(screen);
    std::ifstream file(out / (std::string(screen) + ".png"), std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto decoded = decoder.Decode(bytes);
    ASSERT_TRUE(decoded.Picture) << decoded.Error;
    ASSERT_EQ(decoded.Picture->Width, 1920);
    ASSERT_EQ(decoded.Picture->Height, 1080);
    EXPECT_GT(Colours(*decoded.Picture), 20u);
    if (std::string(screen) == "menu") menu = decoded.Picture;
  }
  ASSERT_NE(menu, nullptr);
  // Inside the corners of the exit button (top left) and the privacy button (bottom right), and
  // just outside them: at 1920 x 1080 one canvas point is one pixel.
  const Rgb exitRed{230, 71, 77}, privacyBlue{51, 84, 148};
  EXPECT_TRUE(Near(At(*menu, 60, 160), exitRed));
  EXPECT_FALSE(Near(At(*menu, 60, 262), exitRed));
  EXPECT_TRUE(Near(At(*menu, 1440, 900), privacyBlue));
  EXPECT_FALSE(Near(At(*menu, 1832, 900), privacyBlue));
}

}  // namespace
}  // namespace sb
