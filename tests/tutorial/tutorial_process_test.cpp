// The real program driven over the automation protocol through the tutorial, from the menu's
// first level to the return to the menu: the whole drive (the bus teleported from goal to
// goal), and the way out by the skip video.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/automation_session.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

using nlohmann::json;

class Session : public test::AutomationSession {
 public:
  explicit Session(const std::filesystem::path& dir) : AutomationSession(dir, {"--seed", "7"}) {}
  json WaitActive(const std::string& path, double timeout) {
    return WaitFor({{"path", path}, {"active", true}}, timeout);
  }
  json Click(const std::string& handler, const std::string& arg = {}) {
    json request{{"op", "click"}, {"handler", handler}};
    if (!arg.empty()) request["arg"] = arg;
    return Ask(request);
  }
  json Teleport(const std::string& path) {
    json r = Ask({{"op", "teleport"}, {"path", path}});
    Ask({{"op", "advance"}, {"seconds", 0.2}});
    return r;
  }
  bool Active(const std::string& path) {
    return Ask({{"op", "get"}, {"path", path}})["activeInHierarchy"] == true;
  }
};

// From a first start to the tutorial, with interstitials that never fill.
void ReachTutorial(Session& s) {
  s.Ask({{"op", "ads"}, {"interstitial", "nofill"}});
  ASSERT_EQ(s.WaitActive("Non_EEA_And_Unknown_RegionPrivacyHolder", 5)["ok"], true);
  s.Click("Non_EEA_AgreedAndProceed");
  ASSERT_EQ(s.WaitFor({{"scene", "MainMenu"}}, 20)["ok"], true);
  s.Click("OnMainMenuPlayClick");
  ASSERT_EQ(s.WaitActive("PlayButtonOnBusSelection", 6)["ok"], true);
  s.Click("OnBusSelectionPlayClick");
  s.Click("OnModeSelectionClick", "0");
  s.Click("OnPassengerLevelButtonClick", "1");
  ASSERT_EQ(s.WaitFor({{"scene", "Tutorial"}}, 12)["ok"], true);
}

TEST(TutorialProcess, DrivesTheWholeTutorialBackToTheMenu) {
  test::TempDir dir;
  Session s(dir.Path());
  ReachTutorial(s);
  if (::testing::Test::HasFatalFailure()) return;

  // The instruction is typed, then let's go and the engine.
  json r = s.WaitActive("LetsGoButton", 30);
  ASSERT_EQ(r["ok"], true) << r;
  EXPECT_EQ(s.Ask({{"op", "get"}, {"path", "InstructionText"}})["text"].get<std::string>().rfind(
                "Welcome, driver!", 0),
            0u);
  ASSERT_EQ(s.Click("OnLetsGoButtonClick")["ok"], true);
  ASSERT_EQ(s.Click("OnEngineStartButtonClick")["ok"], true);
  r = s.Ask({{"op", "bus"}});
  EXPECT_EQ(r["path"], "TutorialBus1") << r;
  EXPECT_EQ(r["engineRunning"], true);

  // The controls, one at a time; the brake is hidden until the accelerator is learnt.
  EXPECT_EQ(s.Click("OnUIButtonClick", "1")["ok"], false);
  for (const char* control : {"0", "1", "2"}) {
    for (int press = 0; press < 3; ++press)
      ASSERT_EQ(s.Click("OnUIButtonClick", control)["ok"], true);
  }
  EXPECT_FALSE(s.Active("CheckPoint1"));
  ASSERT_EQ(s.Click("OnChangeCameraButtonClick")["ok"], true);
  EXPECT_EQ(s.Ask({{"op", "get"}, {"path", "CameraNumberText"}})["text"], "2");
  ASSERT_TRUE(s.Active("CheckPoint1"));
  ASSERT_EQ(
      s.WaitFor({{"path", "NotificationText"}, {"text", "Drive through the green checkpoint."}},
                5)["ok"],
      true);

  s.Teleport("CheckPoint1");
  ASSERT_TRUE(s.Active("CheckPoint2"));
  s.Teleport("CheckPoint2");
  ASSERT_TRUE(s.Active("PickPoint"));
  EXPECT_FALSE(s.Active("CheckPoint3"));

  // Held in the pick-up point until the bar is full, then the door and the children.
  s.Teleport("PickPoint");
  r = s.WaitActive("OpenGateButton", 5);
  ASSERT_EQ(r["ok"], true) << r;
  EXPECT_EQ(s.Ask({{"op", "bus"}})["kinematic"], true);
  ASSERT_EQ(s.Click("OnOpenGateButtonClick")["ok"], true);
  r = s.WaitActive("CheckPoint3", 20);
  ASSERT_EQ(r["ok"], true) << r;
  EXPECT_EQ(
      s.Ask({{"op", "get"}, {"path", "TutorialBus1/GroundToBusWaypoints/Path0/Seat/Boy1"}})["ok"],
      true);
  EXPECT_EQ(s.Ask({{"op", "bus"}})["kinematic"], false);

  s.Teleport("CheckPoint3");
  ASSERT_TRUE(s.Active("ParkingPoint"));
  EXPECT_TRUE(s.Active("GearDownHand"));

  // Standing on the bay: the four sensors agree, the bay turns yellow and the drive completes.
  s.Teleport("ParkingPoint");
  r = s.WaitActive("LevelCompleteCamera", 5);
  ASSERT_EQ(r["ok"], true) << r;
  EXPECT_FALSE(s.Active("TransBusesMainObject"));
  EXPECT_FALSE(s.Active("PlayPanel"));
  r = s.WaitActive("DoubleRewardPanel", 10);
  ASSERT_EQ(r["ok"], true) << r;
  EXPECT_EQ(r["timeScale"], 0);
  EXPECT_EQ(s.Ask({{"op", "store_get"}, {"key", "Tutorial"}, {"type", "int"}})["value"], 1);

  // The multiplier video pays the multiplied reward.
  ASSERT_EQ(s.Click("OnGetRewardClick")["ok"], true);
  r = s.WaitActive("TutorialCompletePanel", 15);
  ASSERT_EQ(r["ok"], true) << r;
  const std::string total = s.Ask({{"op", "get"}, {"path", "TotalRewardText"}})["text"];
  EXPECT_TRUE(total == "1000" || total == "1500" || total == "2000" || total == "2500") << total;
  EXPECT_TRUE(s.Active("Coins"));
  ASSERT_EQ(s.Click("OnNextButtonClick")["ok"], true);
  r = s.WaitFor({{"scene", "MainMenu"}}, 10);
  ASSERT_EQ(r["ok"], true) << r;
  EXPECT_EQ(s.Quit(), 0);
}

TEST(TutorialProcess, SkipVideoLeavesForTheMenuAndStoresTheFlag) {
  test::TempDir dir;
  Session s(dir.Path());
  ReachTutorial(s);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(s.Click("Show", "SkipPanel")["ok"], true);
  ASSERT_EQ(s.Click("OnSkipTutorialYesNoClick", "No")["ok"], true);
  EXPECT_FALSE(s.Active("SkipPanel"));
  ASSERT_EQ(s.Click("Show", "SkipPanel")["ok"], true);
  ASSERT_EQ(s.Click("OnSkipTutorialYesNoClick", "Yes")["ok"], true);
  json r = s.WaitFor({{"scene", "MainMenu"}}, 15);
  ASSERT_EQ(r["ok"], true) << r;
  EXPECT_EQ(s.Ask({{"op", "store_get"}, {"key", "Tutorial"}, {"type", "int"}})["value"], 1);
  // Back at bus selection, as after a finished tutorial.
  r = s.WaitActive("PlayButtonOnBusSelection", 6);
  EXPECT_EQ(r["ok"], true) << r;
  EXPECT_EQ(s.Quit(), 0);
}

}  // namespace
}  // namespace sb
