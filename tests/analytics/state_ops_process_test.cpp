// The events and sounds operations of the real program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

using nlohmann::json;

// Starts the built program and talks to it over its pipes. Just the shape of the answers is
// checked, not which events or sounds there are.
TEST(StateOpsProcess, ReportEventsAndSoundsOfTheRunningGame) {
  test::TempDir dir;
  test::ChildProcess child(SB_SCHOOLBUS_BIN,
                           {"--headless", "--automation", "--data-dir", dir.Path().string()},
                           dir.Path() / "stderr.txt");
  // Sends one line and reads one reply. Without a reply it returns a null json, so the caller's
  // check of "ok" fails instead of crashing.
  auto ask = [&](const std::string& line) {
    EXPECT_TRUE(child.WriteLine(line));
    auto reply = child.ReadLine();
    EXPECT_TRUE(reply) << "no answer to " << line << "\n" << child.Stderr();
    return reply ? json::parse(*reply) : json();
  };
  ask(R"({"id":0,"op":"advance","frames":3})");
  json r = ask(R"({"id":1,"op":"events"})");
  ASSERT_EQ(r["ok"], true) << r;
  EXPECT_TRUE(r["events"].is_array());
  r = ask(R"({"id":2,"op":"sounds"})");
  ASSERT_EQ(r["ok"], true) << r;
  EXPECT_TRUE(r["listenerVolume"].is_number());
  EXPECT_TRUE(r["playing"].is_array());
  EXPECT_TRUE(r["oneShots"].is_array());
  // End of input is what tells the program to finish, so it comes before Wait.
  child.CloseInput();
  EXPECT_EQ(child.Wait(), 0);
}

}  // namespace
}  // namespace sb
