/*
 * Checks how the data directory is chosen, created and refused. Each test works below a temporary
 * directory of its own and goes through the fixture's Resolve, which answers environment lookups
 * from a map, so the real environment plays no part in the choice.
 */
#include "platform/store/data_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <stdexcept>

namespace sb {
namespace {

namespace fs = std::filesystem;

class DataDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place with the name it has
    // made.
    char pattern[] = "/tmp/sb_datadir_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Resolve(std::optional<fs::path> override, std::map<std::string, std::string> env) {
    return DataDirectory::Resolve(std::move(override),
                                  [env](std::string_view name) -> std::optional<std::string> {
                                    auto it = env.find(std::string(name));
                                    // A name missing from the map counts as unset, which differs
                                    // from a variable set to an empty string.
                                    if (it == env.end()) return std::nullopt;
                                    return it->second;
                                  });
  }

  fs::path root_;
};

TEST_F(DataDirectoryTest, ChoosesOverrideThenXdgThenHomeAndCreatesIt) {
  const std::string xdg = (root_ / "xdg").string();
  const std::string home = (root_ / "home").string();
  struct Case {
    std::optional<fs::path> Override;
    std::map<std::string, std::string> Env;
    fs::path Expected;
  };
  const Case cases[] = {
      {root_ / "given" / "deep",
       {{"XDG_DATA_HOME", xdg}, {"HOME", home}},
       root_ / "given" / "deep"},
      {std::nullopt, {{"XDG_DATA_HOME", xdg}, {"HOME", home}}, root_ / "xdg" / "schoolbus"},
      {std::nullopt, {{"HOME", home}}, root_ / "home" / ".local" / "share" / "schoolbus"},
      // An empty or relative XDG_DATA_HOME is not a base directory.
      {std::nullopt,
       {{"XDG_DATA_HOME", ""}, {"HOME", home}},
       root_ / "home/.local/share/schoolbus"},
      {std::nullopt,
       {{"XDG_DATA_HOME", "rel"}, {"HOME", home}},
       root_ / "home/.local/share/schoolbus"},
  };
  for (const Case& c : cases) {
    const fs::path dir = Resolve(c.Override, c.Env);
    EXPECT_EQ(dir, c.Expected);
    EXPECT_TRUE(fs::is_directory(dir)) << dir;
    // Several cases expect the same directory. Removing it each time makes the next case prove
    // that it creates the directory itself.
    fs::remove_all(dir);
  }
  EXPECT_EQ(DataDirectory::StoreFile(root_), root_ / "store.db");
}

TEST_F(DataDirectoryTest, RelativeOverrideIsMadeAbsolute) {
  // The working directory belongs to the whole process, so it is put back before the result is
  // checked and before TearDown removes root_.
  const fs::path previous = fs::current_path();
  fs::current_path(root_);
  const fs::path dir = Resolve(fs::path("rel/data"), {});
  fs::current_path(previous);
  EXPECT_EQ(dir, root_ / "rel" / "data");
}

TEST_F(DataDirectoryTest, FailsClearlyWhenThereIsNoDirectory) {
  // A regular file in the middle of the path makes creating the directory impossible even for
  // root, which a permission bit would not.
  std::ofstream(root_ / "file") << "x";
  const fs::path blocked = root_ / "file" / "data";
  try {
    Resolve(blocked, {});
    FAIL() << "expected an error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(blocked.string()), std::string::npos) << error.what();
  }
  EXPECT_THROW(Resolve(root_ / "file", {}), std::runtime_error);  // exists, but not a directory
  EXPECT_THROW(Resolve(std::nullopt, {}), std::runtime_error);
  // With no override and no XDG_DATA_HOME, a relative HOME is refused rather than resolved against
  // the working directory.
  EXPECT_THROW(Resolve(std::nullopt, {{"HOME", "relative"}}), std::runtime_error);
}

}  // namespace
}  // namespace sb
