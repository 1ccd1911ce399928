// One game at a time in a data directory: the lock itself, and two real games started on one
// directory, where the second plays the saved progress and saves nothing.
#include "platform/store/data_directory_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

using nlohmann::json;

TEST(DataDirectoryLock, HeldByTheFirstUntilItLetsGoAndNamesItsHolder) {
  test::TempDir dir;
  auto first = DataDirectoryLock::Acquire(dir.Path());
  EXPECT_TRUE(first->IsHeld());
  auto second = DataDirectoryLock::Acquire(dir.Path());
  EXPECT_FALSE(second->IsHeld());
  EXPECT_EQ(second->Holder(), "process " + std::to_string(getpid()));
  first.reset();
  second.reset();
  EXPECT_TRUE(DataDirectoryLock::Acquire(dir.Path())->IsHeld());
}

// A game spoken to over the automation protocol, its log in a file of its own.
class Game {
 public:
  Game(const std::filesystem::path& data, const std::filesystem::path& log)
      : child_(SB_SCHOOLBUS_BIN, {"--headless", "--automation", "--data-dir", data.string()}, log) {
  }
  json Ask(const json& request) {
    EXPECT_TRUE(child_.WriteLine(request.dump()));
    auto reply = child_.ReadLine();
    EXPECT_TRUE(reply) << child_.Stderr();
    return reply ? json::parse(*reply) : json();
  }
  void SetCoins(int coins) { Ask({{"op", "store_set"}, {"key", "Curreny"}, {"int", coins}}); }
  json Coins() { return Ask({{"op", "store_get"}, {"key", "Curreny"}, {"type", "int"}})["value"]; }
  int Quit() {
    Ask({{"op", "quit"}});
    return child_.Wait();
  }
  std::string Log() const { return child_.Stderr(); }

 private:
  test::ChildProcess child_;
};

TEST(DataDirectoryLock, ASecondGameSaysSoPlaysTheProgressAndSavesNothing) {
  test::TempDir data;
  test::TempDir logs;
  {
    Game earlier(data.Path(), logs.Path() / "earlier.txt");
    earlier.SetCoins(5000);
    ASSERT_EQ(earlier.Quit(), 0);
  }
  Game first(data.Path(), logs.Path() / "first.txt");
  first.Ask({{"op", "hello"}});
  Game second(data.Path(), logs.Path() / "second.txt");
  EXPECT_EQ(second.Coins(), 5000);
  second.SetCoins(9000);
  first.SetCoins(4000);
  EXPECT_EQ(second.Quit(), 0);
  EXPECT_EQ(first.Quit(), 0);
  EXPECT_NE(second.Log().find("Another game (process "), std::string::npos) << second.Log();
  EXPECT_NE(second.Log().find("saves nothing"), std::string::npos);
  EXPECT_EQ(first.Log().find("Another game"), std::string::npos) << first.Log();

  Game after(data.Path(), logs.Path() / "after.txt");
  EXPECT_EQ(after.Coins(), 4000);  // the first game's, untouched by the second
  EXPECT_EQ(after.Quit(), 0);
  EXPECT_EQ(after.Log().find("Another game"), std::string::npos);
}

}  // namespace
}  // namespace sb
