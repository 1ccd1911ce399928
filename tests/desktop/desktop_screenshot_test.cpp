/*
 * Checks that frames saved as PNG files come back pixel for pixel, and that failures are reported
 * as text. Synthetic RGBA pictures go through the direct writer or the queued one, then the files
 * are read back and decoded for comparison. Both writers report an empty string for success and a
 * message otherwise; the queued one delivers it through a future. Each test works in its own
 * temporary directory, so what is left there can be checked too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "app/desktop_png_writer.h"
#include "app/desktop_screenshot_writer.h"
#include "platform/stb/stb_image_decoder.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

// A picture like a rendered frame: smooth gradients with some detail, alpha opaque.
std::vector<std::uint8_t> Frame(int w, int h) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / w);
      p[1] = static_cast<std::uint8_t>(y * 255 / h);
      // Squares of 8 pixels alternate: x=8, y=0 gives 1 and so 200, while x=8, y=8 gives 2 and so
      // 40.
      p[2] = static_cast<std::uint8_t>((x / 8 + y / 8) % 2 ? 200 : 40);
      p[3] = 255;
    }
  }
  return rgba;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DesktopPngWriter, WritesACompressedPngThatDecodesToTheSamePixels) {
  test::TempDir dir;
  const int w = 320, h = 180;
  const std::vector<std::uint8_t> pixels = Frame(w, h);
  const auto path = dir.Path() / "shot.png";
  ASSERT_EQ(DesktopPngWriter::Write(path, w, h, pixels), "");
  const std::vector<std::uint8_t> file = ReadFile(path);
  // 320 × 180 × 4 is 230400 bytes raw, so the file must stay under 57600.
  EXPECT_LT(file.size(), pixels.size() / 4) << "not compressed";
  const auto decoded = StbImageDecoder().Decode(file);
  ASSERT_TRUE(decoded.Picture) << decoded.Error;
  EXPECT_EQ(decoded.Picture->Width, w);
  EXPECT_EQ(decoded.Picture->Height, h);
  EXPECT_EQ(decoded.Picture->Pixels, pixels);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
      << "nothing but the picture is left";
}

TEST(DesktopPngWriter, RefusesBadPicturesAndUnwritablePlacesLeavingNoFile) {
  test::TempDir dir;
  // One byte short: 4 × 4 pixels need 64.
  EXPECT_NE(DesktopPngWriter::Write(dir.Path() / "a.png", 4, 4, std::vector<std::uint8_t>(63)), "");
  EXPECT_NE(DesktopPngWriter::Write(dir.Path() / "b.png", 0, 0, {}), "");
  // The pixels passed here are valid, so only the missing parent directories can cause the error.
  const auto missing = dir.Path() / "no" / "such" / "c.png";
  EXPECT_NE(DesktopPngWriter::Write(missing, 4, 4, Frame(4, 4)), "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(DesktopScreenshotWriter, WritesEveryShotInTurnAndFinishesTheQueueWhenItGoes) {
  test::TempDir dir;
  std::vector<std::shared_future<std::string>> outcomes;
  {
    DesktopScreenshotWriter writer;
    for (int i = 0; i < 4; ++i) {
      outcomes.push_back(
          writer.Write(dir.Path() / ("s" + std::to_string(i) + ".png"), 64, 36, Frame(64, 36)));
    }
    outcomes.push_back(writer.Write(dir.Path() / "bad.png", 64, 36, {}));
  }  // gone with shots perhaps still queued: they are written first
  for (int i = 0; i < 4; ++i) {
    // A zero timeout only polls, so this fails if the writer's destructor returned before the shot
    // was finished.
    ASSERT_EQ(outcomes[i].wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(outcomes[i].get(), "");
    EXPECT_TRUE(StbImageDecoder()
                    .Decode(ReadFile(dir.Path() / ("s" + std::to_string(i) + ".png")))
                    .Picture);
  }
  EXPECT_NE(outcomes[4].get(), "");
}

}  // namespace
}  // namespace sb
