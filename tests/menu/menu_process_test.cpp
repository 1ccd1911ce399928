// The real program driven over the automation protocol from the main menu to the hand-over of
// a chosen level, as a player would: Play, the bus, the mode, the level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/automation_session.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

using nlohmann::json;

using Session = test::AutomationSession;

TEST(MenuProcess, FromTheMainMenuToTheChosenLevel) {
  for (const bool tutorialDone : {false, true}) {
    SCOPED_TRACE(tutorialDone);
    test::TempDir dir;
    Session s(dir.Path());
    // Before the first frame, so the game manager starts with it.
    if (tutorialDone) s.Ask({{"op", "store_set"}, {"key", "Tutorial"}, {"int", 1}});
    s.Ask({{"op", "ads"}, {"interstitial", "nofill"}});
    json r = s.WaitFor({{"path", "Non_EEA_And_Unknown_RegionPrivacyHolder"}, {"active", true}}, 5);
    ASSERT_EQ(r["ok"], true) << r;
    s.Ask({{"op", "click"}, {"handler", "Non_EEA_AgreedAndProceed"}});
    ASSERT_EQ(s.WaitFor({{"scene", "MainMenu"}}, 20)["ok"], true);

    r = s.Ask({{"op", "click"}, {"handler", "OnMainMenuPlayClick"}});
    ASSERT_EQ(r["clicked"], "MainMenuCanvas/MainMenuPanel/PlayButton") << r;
    r = s.WaitFor({{"path", "PlayButtonOnBusSelection"}, {"active", true}}, 6);
    ASSERT_EQ(r["ok"], true) << r;
    EXPECT_EQ(s.Ask({{"op", "get"}, {"path", "Bus1"}})["activeInHierarchy"], true);
    ASSERT_EQ(s.Ask({{"op", "click"}, {"handler", "OnBusSelectionPlayClick"}})["ok"], true);
    ASSERT_EQ(s.Ask({{"op", "click"}, {"handler", "OnModeSelectionClick"}, {"arg", "0"}})["ok"],
              true);
    r = s.Ask({{"op", "click"}, {"handler", "OnPassengerLevelButtonClick"}, {"arg", "1"}});
    EXPECT_EQ(r["clicked"],
              "MainMenuCanvas/PassengersLevelsPanel/PassengersLevelsGrid/"
              "PassengerLevelButton1")
        << r;
    r = s.WaitFor({{"path", "LoadingPanel"}, {"active", true}}, 2);
    ASSERT_EQ(r["ok"], true) << r;
    const char* scene = tutorialDone ? "GamePlay" : "Tutorial";
    r = s.WaitFor({{"scene", scene}}, 9);
    ASSERT_EQ(r["ok"], true) << r;
    EXPECT_EQ(s.Quit(), 0);
  }
}

}  // namespace
}  // namespace sb
