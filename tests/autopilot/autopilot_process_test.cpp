// The real program driving itself: the autopilot plays through consent, the menus, the tutorial
// and a level with the real physics; its recording replays to the same events; broken or
// foreign replays are refused with a message that says why.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

constexpr const char* kFrameSeconds = "0.05";

// The program run to its end; a loaded machine may take a while over a whole level. With a
// `shell` line, that runs first and then the program (`exec "$0" "$@"`).
test::ProcessResult Schoolbus(const std::vector<std::string>& args,
                              const std::filesystem::path& scratch, const std::string& shell = "") {
  constexpr std::chrono::seconds kPatience(240);
  std::vector<std::string> line = args;
  if (!shell.empty()) {
    line.insert(line.begin(), {"-c", shell + "; exec \"$0\" \"$@\"", SB_SCHOOLBUS_BIN});
  }
  test::ChildProcess child(shell.empty() ? SB_SCHOOLBUS_BIN : "/bin/sh", line,
                           scratch / "stderr.txt");
  child.CloseInput();
  test::ProcessResult result;
  while (auto line = child.ReadLine(kPatience)) result.Stdout += *line + "\n";
  result.Status = child.Wait(kPatience);
  result.Stderr = child.Stderr();
  return result;
}

// The event lines of a run: "   123.45  what happened".
std::string EventLines(const std::string& out) {
  static const std::regex event(R"(^ *[0-9]+\.[0-9]{2}  .*$)");
  std::istringstream in(out);
  std::string line, events;
  while (std::getline(in, line)) {
    if (std::regex_match(line, event)) events += line + "\n";
  }
  return events;
}

TEST(Autopilot, PlaysTheTutorialAndALevelAndItsReplayRepeatsTheRun) {
  test::TempDir dir;
  const auto replay = dir.Path() / "run.json";
  const test::ProcessResult run =
      Schoolbus({"--headless", "--autopilot", "--level", "passenger:1", "--data-dir",
                 (dir.Path() / "data").string(), "--frame-dt", kFrameSeconds, "--seed", "5",
                 "--record", replay.string()},
                dir.Path());
  ASSERT_EQ(run.Status, 0) << run.Stdout << run.Stderr;
  const std::string events = EventLines(run.Stdout);
  for (const char* expected :
       {"tutorial start", "checkpoint 3 of 3", "completed tutorial", "level start passenger 1",
        "stop 1 reached", "child boarded (1 of ", "completed passenger 1"}) {
    EXPECT_NE(events.find(expected), std::string::npos) << expected << "\n" << events;
  }
  std::string last = run.Stdout.substr(run.Stdout.rfind('\n', run.Stdout.size() - 2) + 1);
  EXPECT_TRUE(std::regex_match(
      last, std::regex("completed 1 of 1 levels, tutorial completed, [0-9.]+ game s in [0-9.]+ "
                       "wall s \\([0-9.]+ x\\)\n")))
      << last;

  const test::ProcessResult again =
      Schoolbus({"--headless", "--replay", replay.string()}, dir.Path());
  EXPECT_EQ(again.Status, 0) << again.Stdout << again.Stderr;
  EXPECT_EQ(EventLines(again.Stdout), events);
  EXPECT_NE(again.Stdout.find("the replay ended as recorded"), std::string::npos) << again.Stdout;
}

TEST(Autopilot, ALockedLevelIsReportedAndFailsTheRun) {
  test::TempDir dir;
  const test::ProcessResult run =
      Schoolbus({"--headless", "--autopilot", "--level", "passenger:3", "--data-dir",
                 (dir.Path() / "data").string(), "--frame-dt", kFrameSeconds},
                dir.Path());
  EXPECT_EQ(run.Status, 1) << run.Stdout << run.Stderr;
  EXPECT_NE(run.Stdout.find("failed passenger 3: locked"), std::string::npos) << run.Stdout;
  EXPECT_NE(run.Stdout.find("completed 0 of 1 levels, tutorial completed"), std::string::npos);
}

TEST(Replay, BrokenForeignAndMissingReplaysAreRefused) {
  test::TempDir dir;
  nlohmann::json good = {
      {"format", "schoolbus-replay"},         {"version", 1},
      {"content", "0000000000000000"},        {"seed", 1},
      {"settings", nlohmann::json::object()}, {"store", ""},
      {"frames", nlohmann::json::array()},    {"presses", nlohmann::json::array()}};
  auto with = [&](const char* key, nlohmann::json value) {
    nlohmann::json doc = good;
    doc[key] = std::move(value);
    return doc.dump();
  };
  struct Case {
    std::string Text;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {"not json {", "is not valid JSON"},
      {with("format", "something-else"), "not a replay"},
      {with("version", 7), "replay version 7 is not supported"},
      {with("store", "***"), "store: not valid base64"},
      {with("frames", nlohmann::json::array({{1, 0.02, {0, 0}, {0, 0, 0}, 0, nullptr}})),
       "frames[0]: expected"},
      {with("frames", nlohmann::json::array({{1, 5.0, {0, 0, 0}, {0, 0, 0}, 0, nullptr}})),
       "frames[0][1]: expected seconds from 0 to 1"},
      {with("presses", nlohmann::json::array({{3, "Button"}})), "presses[0]: frame 3"},
      // Well formed, but made with other content: refused before anything is played.
      {good.dump(), "was recorded with content version 0000000000000000"},
  };
  // The replay's scratch directory lands here; a refused replay leaves nothing behind.
  const auto scratch = dir.Path() / "tmp";
  std::filesystem::create_directory(scratch);
  const std::string tmp = "TMPDIR=" + scratch.string() + "; export TMPDIR";
  for (const Case& c : cases) {
    const auto file = dir.Path() / "replay.json";
    std::ofstream(file) << c.Text;
    const test::ProcessResult r =
        Schoolbus({"--headless", "--replay", file.string()}, dir.Path(), tmp);
    EXPECT_EQ(r.Status, 2) << c.Text;
    EXPECT_NE(r.Stderr.find(c.Message), std::string::npos) << c.Text << "\n" << r.Stderr;
  }
  // The saved game cannot be written out (files limited to 1 KiB, the store larger).
  std::ofstream(dir.Path() / "replay.json") << with("store", std::string(4000, 'A'));
  const test::ProcessResult full =
      Schoolbus({"--headless", "--replay", (dir.Path() / "replay.json").string()}, dir.Path(),
                tmp + "; trap '' XFSZ; ulimit -f 1");
  EXPECT_EQ(full.Status, 2);
  EXPECT_NE(full.Stderr.find("cannot write the replay's store"), std::string::npos) << full.Stderr;
  EXPECT_TRUE(std::filesystem::is_empty(scratch));
  const test::ProcessResult missing =
      Schoolbus({"--headless", "--replay", (dir.Path() / "none.json").string()}, dir.Path());
  EXPECT_EQ(missing.Status, 2);
  EXPECT_NE(missing.Stderr.find("cannot be read"), std::string::npos) << missing.Stderr;
  // What a run starts from comes from the replay: an option that would change it is refused.
  for (const std::vector<std::string>& option : {std::vector<std::string>{"--seed", "3"},
                                                 {"--set", "DailyRewardHours=1"},
                                                 {"--data-dir", dir.Path().string()},
                                                 {"--frame-dt", "0.02"}}) {
    std::vector<std::string> args{"--headless", "--replay", (dir.Path() / "replay.json").string()};
    args.insert(args.end(), option.begin(), option.end());
    const test::ProcessResult r = Schoolbus(args, dir.Path());
    EXPECT_EQ(r.Status, 2) << option[0];
    EXPECT_NE(r.Stderr.find(option[0] + " cannot be used with --replay"), std::string::npos)
        << r.Stderr;
  }
}

}  // namespace
}  // namespace sb
