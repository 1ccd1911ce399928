#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"

namespace sb::test {

// The real program, started headless with automation on and its data in a test's directory,
// spoken to one request a line as an outside driver would. Only test programs (which know
// where the game's binary is) include this.
class AutomationSession {
 public:
  explicit AutomationSession(const std::filesystem::path& dataDir,
                             const std::vector<std::string>& extraArgs = {})
      : child_(SB_SCHOOLBUS_BIN, Args(dataDir, extraArgs), dataDir / "stderr.txt") {}

  // Sends `request`, numbered with the next id unless it carries its own, and returns the reply
  // (null when none came).
  nlohmann::json Ask(nlohmann::json request) {
    if (!request.contains("id")) request["id"] = ++id_;
    return AskLine(request.dump());
  }
  // Sends one line as it stands.
  nlohmann::json AskLine(const std::string& line) {
    EXPECT_TRUE(child_.WriteLine(line));
    auto reply = child_.ReadLine();
    EXPECT_TRUE(reply) << "no answer to " << line << "\n" << child_.Stderr();
    return reply ? nlohmann::json::parse(*reply) : nlohmann::json();
  }
  nlohmann::json WaitFor(const nlohmann::json& until, double timeout) {
    return Ask({{"op", "wait"}, {"until", until}, {"timeout", timeout}});
  }
  // A request that must succeed: a refusal fails the test, naming the request.
  nlohmann::json Must(const nlohmann::json& request) {
    nlohmann::json r = Ask(request);
    EXPECT_EQ(r["ok"], true) << request.dump() << " -> " << r.dump();
    return r;
  }
  nlohmann::json WaitActive(const std::string& path, double timeout, bool active = true) {
    return Must(
        {{"op", "wait"}, {"until", {{"path", path}, {"active", active}}}, {"timeout", timeout}});
  }
  bool Active(const std::string& path) {
    return Must({{"op", "get"}, {"path", path}})["activeInHierarchy"] == true;
  }
  // From the main menu through the bus and mode choices to level `level` (1-based) of `mode`
  // (0 passenger, 1 parking, 2 multistorey), clicking as a player does.
  void ChooseFromMainMenu(int mode, int level) {
    const char* modes[] = {"Passenger", "Parking", "Multistorey"};
    Must({{"op", "click"}, {"handler", "OnMainMenuPlayClick"}});
    WaitActive("PlayButtonOnBusSelection", 6);
    Must({{"op", "click"}, {"handler", "OnBusSelectionPlayClick"}});
    Must({{"op", "click"}, {"handler", "OnModeSelectionClick"}, {"arg", std::to_string(mode)}});
    Must({{"op", "click"},
          {"handler", std::string("On") + modes[mode] + "LevelButtonClick"},
          {"arg", std::to_string(level)}});
  }
  // Asks the game to quit; its exit status.
  int Quit() {
    Ask({{"op", "quit"}});
    return child_.Wait();
  }
  ChildProcess& Child() { return child_; }

 private:
  static std::vector<std::string> Args(const std::filesystem::path& dir,
                                       const std::vector<std::string>& extra) {
    std::vector<std::string> args{"--headless", "--automation", "--data-dir", dir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  ChildProcess child_;
  int id_ = 0;
};

}  // namespace sb::test
