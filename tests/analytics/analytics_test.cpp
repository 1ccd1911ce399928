/*
 * Exercises the analytics manager, the SDK below it and the crash reporter against real files and
 * real processes. The manager tests build a World holding Settings and an AnalyticsSdk, run a
 * frame to start the dependency check, wait for it, then read back the event names the SDK took.
 * The SDK tests work in a temporary directory and parse the JSON lines left there. The crash tests
 * fork, since a fatal signal would take the test program down too; the parent judges the wait
 * status and the report files.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/analytics_sdk.h"
#include "platform/analytics/crash_reporter.h"
#include "platform/engine/world.h"
#include "platform/settings/settings.h"
#include "services/analytics_manager.h"
#include "tests/support/file_bytes.h"

namespace sb {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string that ends
    // with them. The name it makes is unique, which keeps tests running side by side apart.
    std::string pattern = (fs::temp_directory_path() / "sb-analytics-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With an error_code, remove_all reports filesystem errors instead of throwing; an exception
    // leaving a destructor would end the whole test program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// A missing file reads as no lines, so callers check the count before indexing. A last line
// without a newline still counts.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class AnalyticsManagerTest : public ::testing::Test {
 protected:
  // The world owns both services; the pointers kept here are borrowed and stay usable while the
  // fixture's world lives.
  explicit AnalyticsManagerTest(fs::path dir = {}) {
    settings = &world.Services().Add<Settings>(std::make_unique<Settings>());
    sdk = &world.Services().Add<AnalyticsSdk>(std::make_unique<AnalyticsSdk>(std::move(dir)));
  }

  // The manager through its first frame and the dependency report.
  AnalyticsManager& Ready() {
    // The order is fixed: the manager must exist before the frame that starts its check, and the
    // check must have started before it can be waited for. Settings that steer the check go in
    // before this call.
    AnalyticsManager* manager = AnalyticsManager::Instance(world);
    world.Frame(0.016);
    sdk->WaitForDependencyCheck();
    return *manager;
  }

  World world;
  Settings* settings;
  AnalyticsSdk* sdk;
};

// Level numbers are padded to at least two digits but not cut: 0 gives 00, 9 gives 09, 100 stays
// 100. An empty mode simply adds nothing to the name, and the reward "None" is sent like any
// other.
TEST_F(AnalyticsManagerTest, BuildsEventNamesFromModeLevelBusAndReward) {
  AnalyticsManager& am = Ready();
  ASSERT_TRUE(am.IsReadyToUse);
  ASSERT_NE(am.app, nullptr);
  am.StartLevel("Passenger", 0);
  am.FailLevelOnTime("Parking", 9);
  am.CompleteLevel("Multistorey", 100);
  am.StartLevel("Multistorey", 2);
  am.FailLevel("Passenger", 14);
  am.StartLevel("", 0);
  am.VehicleUnlocked("Bus3");
  am.RewardedAdWatchedFor("None");
  EXPECT_EQ(sdk->SentEvents(),
            (Names{"startmodePassengerlevel00", "failontime_modeParkinglevel09",
                   "completemodeMultistoreylevel100", "startmodeMultistoreylevel02",
                   "failmodePassengerlevel14", "startmodelevel00", "vehicle_unlocked_on_adBus3",
                   "rewarded_for_None"}));
}

TEST_F(AnalyticsManagerTest, EventsBeforeTheReportAreDropped) {
  AnalyticsManager* am = AnalyticsManager::Instance(world);
  ASSERT_NE(am, nullptr);
  EXPECT_EQ(am->Object().Name(), "AnalyticsManager");
  EXPECT_EQ(AnalyticsManager::Instance(world), am);
  am->StartLevel("Passenger", 0);  // the check has not even started
  am->SetCustomKey("k", "v");
  world.Frame(0.016);
  sdk->WaitForDependencyCheck();
  am->StartLevel("Passenger", 0);
  // One name, not two: the early call was discarded, not queued for sending once the check had
  // passed.
  EXPECT_EQ(sdk->SentEvents(), Names{"startmodePassengerlevel00"});
  EXPECT_TRUE(sdk->Crashes().CustomKeys().empty());
  // A passed check also switches on the reporting of uncaught errors; the failing run below leaves
  // it off.
  EXPECT_TRUE(sdk->Crashes().ReportsUncaughtErrors());
}

TEST_F(AnalyticsManagerTest, AFailingReportSilencesTheWholeRun) {
  // Must precede Ready(), whose frame starts the check.
  settings->Set("analytics.fail_check", true);
  AnalyticsManager& am = Ready();
  EXPECT_FALSE(am.IsReadyToUse);
  am.StartLevel("Passenger", 0);
  am.RewardedAdWatchedFor("TryBus");
  am.SetCustomKey("k", "v");
  // One more frame shows that nothing held back is sent later.
  world.Frame(0.016);
  EXPECT_TRUE(sdk->SentEvents().empty());
  EXPECT_TRUE(sdk->Crashes().CustomKeys().empty());
  EXPECT_FALSE(sdk->Crashes().ReportsUncaughtErrors());
}

TEST_F(AnalyticsManagerTest, ALaterCopyDestroysItselfAndTheFirstStaysReady) {
  AnalyticsManager& first = Ready();
  // Adding the component directly goes round Instance, which would have handed back the first
  // manager.
  world.CreateObject("Copy").AddComponent<AnalyticsManager>();
  world.Frame(0.016);
  EXPECT_EQ(AnalyticsManager::Instance(world), &first);
  EXPECT_EQ(world.FindObject("Copy"), nullptr);
  // Sending again proves that the copy's removal did not take the first manager's readiness with
  // it.
  first.VehicleUnlocked("Bus2");
  EXPECT_EQ(sdk->SentEvents(), Names{"vehicle_unlocked_on_adBus2"});
}

TEST(AnalyticsSdk, WritesOneFlushedJsonLinePerEvent) {
  TempDir dir;
  const fs::path data = dir.Path() / "nested";  // created by the dependency check
  World world;
  auto& sdk = world.Services().Add<AnalyticsSdk>(std::make_unique<AnalyticsSdk>(data));
  AnalyticsManager* am = AnalyticsManager::Instance(world);
  world.Frame(0.016);
  sdk.WaitForDependencyCheck();
  ASSERT_TRUE(am->IsReadyToUse);
  am->StartLevel("Parking", 3);
  am->RewardedAdWatchedFor("a\"b\\c\nd\xff");  // hostile text still makes one valid line
  // Read while the SDK still holds the file open: nothing waits for a close.
  const auto lines = ReadLines(data / "analytics.jsonl");
  // Still two lines although the second name contains a newline: inside JSON it is escaped, so a
  // record cannot split.
  ASSERT_EQ(lines.size(), 2u);
  const auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first.at("name"), "startmodeParkinglevel03");
  EXPECT_TRUE(first.at("time").is_string());
  const auto second = nlohmann::json::parse(lines[1]);
  // The stray byte becomes U+FFFD; everything else arrives as it was.
  EXPECT_EQ(second.at("name"), "rewarded_for_a\"b\\c\nd\xEF\xBF\xBD");
}

TEST(AnalyticsSdk, AppendsToAnEarlierRunsFile) {
  TempDir dir;
  // Each pass opens and closes its own SDK on the same directory, as two runs of the game would.
  // An open that truncated would leave one line.
  for (int run = 0; run < 2; ++run) {
    AnalyticsSdk sdk(dir.Path());
    sdk.SetAnalyticsCollectionEnabled(true);
    sdk.LogEvent("run" + std::to_string(run));
  }
  EXPECT_EQ(ReadLines(dir.Path() / "analytics.jsonl").size(), 2u);
}

// A long life of events takes a bounded room: past the cap the file is kept as the older one
// (replacing the one before) and a new one starts, across runs too. No event is cut in two.
TEST(AnalyticsSdk, TheEventFileIsRotatedAtItsSize) {
  TempDir dir;
  constexpr std::uintmax_t kCap = 400;
  int logged = 0;
  for (int run = 0; run < 3; ++run) {
    AnalyticsSdk sdk(dir.Path(), kCap);
    sdk.SetAnalyticsCollectionEnabled(true);
    // The counter runs on across the three runs, giving event0 to event59 without repeats.
    for (int i = 0; i < 20; ++i) sdk.LogEvent("event" + std::to_string(logged++));
  }
  const auto current = ReadLines(dir.Path() / "analytics.jsonl");
  const auto older = ReadLines(dir.Path() / "analytics.1.jsonl");
  EXPECT_LT(fs::file_size(dir.Path() / "analytics.jsonl"), kCap);
  // The older file has reached the cap, and has passed it by less than 100 bytes, the room allowed
  // for the one line that crossed it.
  EXPECT_GE(fs::file_size(dir.Path() / "analytics.1.jsonl"), kCap);
  EXPECT_LT(fs::file_size(dir.Path() / "analytics.1.jsonl"), kCap + 100);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
  // The newest events, in order, end to end across the two files.
  std::vector<std::string> names;
  // Older file first, so that the joined names run in the order they were logged.
  for (const auto* lines : {&older, &current}) {
    for (const auto& line : *lines) names.push_back(nlohmann::json::parse(line).at("name"));
  }
  ASSERT_FALSE(names.empty());
  // Skips the five letters of "event", so "event37" gives 37. The starting number is read from the
  // file because earlier events went away with the replaced files.
  const int first = std::stoi(names.front().substr(5));
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i], "event" + std::to_string(first + static_cast<int>(i)));
  }
  EXPECT_EQ(names.back(), "event" + std::to_string(logged - 1));
}

TEST(AnalyticsSdk, UnwritableDirectoryFailsTheCheck) {
  TempDir dir;
  // A regular file stands where a parent directory is needed, so creating "data" below it fails
  // whatever rights the user has.
  const fs::path blocked = dir.Path() / "file";
  std::ofstream(blocked) << "x";
  World world;
  AnalyticsSdk sdk(blocked / "data");
  // Starts as the wrong answer, so a callback that does not run fails the test too.
  DependencyStatus status = DependencyStatus::Available;
  sdk.CheckAndFixDependenciesAsync(world, [&](DependencyStatus s) { status = s; });
  sdk.WaitForDependencyCheck();
  EXPECT_NE(status, DependencyStatus::Available);
}

// Runs `crash` in a child process with a reporter writing to `dir`; returns the wait status.
int CrashInChild(const fs::path& dir, bool reporting, const std::function<void()>& crash) {
  // The child works on its own copy of the process, so whatever handlers the reporter installs do
  // not reach the test program.
  const pid_t pid = ::fork();
  if (pid == 0) {
    CrashReporter reporter(dir);
    reporter.SetCustomKey("level", "PassengerLevel3");
    reporter.SetCustomKey("note", "two\nlines");
    reporter.SetReportUncaughtErrorsAsFatal(reporting);
    // If this returns, _exit(0) ends the child without running the exit handlers and static
    // destructors inherited from the parent, which then sees a normal exit.
    crash();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A raw wait status, not an exit code: callers decode it with WIFSIGNALED, WTERMSIG and the
  // like.
  return status;
}

std::vector<fs::path> Reports(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("crash-")) found.push_back(entry.path());
  }
  return found;
}

TEST(CrashReporter, WritesAReportWhenTheProcessDies) {
  struct Case {
    const char* Name;
    std::function<void()> Crash;
    int Signal;
    const char* Reason;
  };
  // The uncaught exception ends in SIGABRT because std::terminate aborts by default, yet its
  // report must name the exception and not the signal.
  const std::vector<Case> cases = {
      {"segfault", [] { ::raise(SIGSEGV); }, SIGSEGV, "reason: fatal signal: SIGSEGV"},
      {"fpe", [] { ::raise(SIGFPE); }, SIGFPE, "reason: fatal signal: SIGFPE"},
      {"abort", [] { std::abort(); }, SIGABRT, "reason: fatal signal: SIGABRT"},
      {"uncaught",
       [] {
         // Escapes the thread's function: nothing catches it, as in a real crash.
         std::thread([] { throw std::runtime_error("boom"); }).join();
       },
       SIGABRT, "reason: uncaught exception: boom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new directory for each case, so the count of one report covers this death alone.
    TempDir dir;
    const int status = CrashInChild(dir.Path(), true, c.Crash);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Writing the report must not swallow the signal: the process still has to die of it.
    EXPECT_EQ(WTERMSIG(status), c.Signal);
    const auto reports = Reports(dir.Path());
    ASSERT_EQ(reports.size(), 1u);  // a terminate that aborts is reported once, not twice
    const std::string text = test::FileBytes(reports[0]);
    EXPECT_NE(text.find(c.Reason), std::string::npos) << text;
    EXPECT_NE(text.find("level: PassengerLevel3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("note: two\\nlines\n"), std::string::npos) << text;
  }
}

TEST(CrashReporter, WritesNothingUntilSwitchedOn) {
  TempDir dir;
  const int status = CrashInChild(dir.Path(), false, [] { ::raise(SIGSEGV); });
  // Died one way or another (a sanitizer's own handler exits instead of dying of the signal).
  ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(Reports(dir.Path()).empty());
}

}  // namespace
}  // namespace sb
