#include "app/desktop_png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

namespace fs = std::filesystem;

// A link planted under a screenshot's name is replaced by the picture; the file it points at
// (or shares its contents with) is never written.
TEST(DesktopPngWriter, ALinkPlantedUnderTheNameIsReplacedNotFollowed) {
  test::TempDir dir;
  const fs::path victim = dir.Path() / "victim.txt";
  std::ofstream(victim) << "keep me";
  const std::vector<std::uint8_t> pixels(2 * 2 * 4, 200);
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard);
    const fs::path shot = dir.Path() / (hard ? "hard.png" : "soft.png");
    if (hard) {
      fs::create_hard_link(victim, shot);
    } else {
      fs::create_symlink(victim, shot);
    }
    EXPECT_EQ(DesktopPngWriter::Write(shot, 2, 2, pixels), "");
    EXPECT_EQ(test::FileBytes(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(shot));
    EXPECT_EQ(test::FileBytes(shot).substr(1, 3), "PNG");
  }
  // Nothing is left behind but the pictures and the victim.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3);
}

}  // namespace
}  // namespace sb
