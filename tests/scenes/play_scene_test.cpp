// The play scene as the builders make it, played through its buttons.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenes/scene_game.h"

namespace sb::testing {
namespace {

TEST(PlayScene, IndicatorsSwitchOnAndOffAndTheHazardLightsTakeOver) {
  SceneGame g(nlohmann::json::object(), SceneGame::ReturningPlayer());
  g.PlayLevel(0, 1);
  if (::testing::Test::HasFatalFailure()) return;
  struct Step {
    const char* press;
    bool left, right, hazard;
  };
  for (const Step& s :
       {Step{"LeftIndicator", true, false, false}, Step{"LeftIndicator", false, false, false},
        Step{"RightIndicator", false, true, false}, Step{"Hazard", false, false, true},
        Step{"LeftIndicator", true, false, false}, Step{"Hazard", false, false, true},
        Step{"Hazard", false, false, false}}) {
    SCOPED_TRACE(s.press);
    ASSERT_TRUE(g.Press("Dashboard", s.press));
    g.Run(0.05);
    EXPECT_EQ(g.IsActive("LeftSignalGlow"), s.left);
    EXPECT_EQ(g.IsActive("RightSignalGlow"), s.right);
    EXPECT_EQ(g.IsActive("HazardLightGlow"), s.hazard);
  }
}

}  // namespace
}  // namespace sb::testing

namespace sb::testing {
namespace {

// The consent notice says the choice can be changed later in the settings: once consent was
// given, the privacy buttons of the menu and of the level's settings reopen the choices.
TEST(PrivacyButtons, ReopenTheConsentChoicesOnceConsentWasGiven) {
  nlohmann::json stored = SceneGame::ReturningPlayer();
  stored["ConsentSdk.Status"] = 3;
  SceneGame g({{"consent.region", "EEA"}}, stored);
  g.GetWorld().LoadSceneNow("MainMenu");
  g.Run(0.5);
  EXPECT_EQ(g.TextOf("PrivacyButton"), "Update GDPR Consent");
  ASSERT_TRUE(g.PressSoon("UpdateGdprConset"));
  g.Run(0.1);
  ASSERT_TRUE(g.IsActive("PrivacyOptionsForm"));
  ASSERT_TRUE(g.Press("ConsentAccept"));
  g.Run(0.5);
  EXPECT_TRUE(g.Os().OpenedUrls().empty()) << "the privacy page opened instead";

  g.PlayLevel(0, 1);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(g.Press("OnSettingsButtonClick"));
  ASSERT_TRUE(g.PressSoon("UpdateGdprConset"));
  g.Run(0.1);
  EXPECT_TRUE(g.IsActive("PrivacyOptionsForm"));
}

}  // namespace
}  // namespace sb::testing
