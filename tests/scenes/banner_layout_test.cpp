// Banners never cover what a player needs: in every panel of every scene, no button a player can
// see (and no loading bar) lies under a banner that the scene shows at that moment, no two
// buttons a player can reach touch each other, and none sticks out of the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/play_scene_ui.h"
#include "tests/scenes/scene_game.h"
#include "tutorial/tutorial.h"

namespace sb::testing {
namespace {

using Names = std::vector<std::string>;

// Lets pop-in animations settle, then lists what lies under a banner, the buttons that crowd
// each other and those the screen's edge cuts off.
Names Settled(SceneGame& g, const Names& alsoNeeded = {}) {
  g.Run(1);
  Names found = g.UnderBanners(alsoNeeded);
  for (std::string& crowded : g.CrowdedButtons()) found.push_back(std::move(crowded));
  for (std::string& cut : g.ButtonsCutOff()) found.push_back(std::move(cut));
  return found;
}

TEST(BannerLayout, NothingInTheMenuLiesUnderItsBanners) {
  SceneGame g(nlohmann::json::object(), SceneGame::ReturningPlayer());
  g.GetWorld().LoadSceneNow("MainMenu");
  EXPECT_EQ(Settled(g), Names{}) << "main panel";
  ASSERT_TRUE(g.Press("OnSettingsClick"));
  for (const char* tab : {"0", "1", "2"}) {
    ASSERT_TRUE(g.Press("OnSettingsTypeButtonClick", tab));
    EXPECT_FALSE(g.VisibleBanners().empty());
    EXPECT_EQ(Settled(g), Names{}) << "settings tab " << tab;
  }
  ASSERT_TRUE(g.Press("OnBackFromClick", "Settings"));
  ASSERT_TRUE(g.PressSoon("OnExitButtonClick"));
  g.Run(6);  // until YES can be pressed
  EXPECT_EQ(Settled(g), Names{}) << "exit popup";
  ASSERT_TRUE(g.Press("OnExitYesNoButtonClick", "No"));
  ASSERT_TRUE(g.PressSoon("OnMainMenuPlayClick"));
  ASSERT_TRUE(g.WaitActive("LoadingPanel", 5));
  EXPECT_EQ(g.UnderBanners({"LoadingFillBar"}), Names{}) << "loading bar";
  ASSERT_TRUE(g.WaitActive("PlayButtonOnBusSelection", 8));
  EXPECT_EQ(Settled(g), Names{}) << "bus selection";
  ASSERT_TRUE(g.Press("OnBusSelectionPlayClick"));
  EXPECT_EQ(Settled(g), Names{}) << "mode selection";
  ASSERT_TRUE(g.Press("OnModeSelectionClick", "0"));
  EXPECT_EQ(Settled(g), Names{}) << "level grid";
}

TEST(BannerLayout, NothingInALevelLiesUnderItsBanners) {
  SceneGame g(nlohmann::json::object(), SceneGame::ReturningPlayer());
  g.PlayLevel(0, 1);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(Settled(g), Names{}) << "driving";
  ASSERT_TRUE(g.Press("OnPauseButtonClick"));
  ASSERT_TRUE(g.WaitActive("PausePanel", 5));
  EXPECT_EQ(Settled(g), Names{}) << "pause";
  ASSERT_TRUE(g.Press("OnResumeButtonClick"));
  ASSERT_TRUE(g.PressSoon("OnSettingsButtonClick"));
  for (const char* tab : {"0", "1", "2"}) {
    ASSERT_TRUE(g.Press("OnSettingsTypeButtonClick", tab));
    EXPECT_EQ(Settled(g), Names{}) << "settings tab " << tab;
  }
  ASSERT_TRUE(g.Press("OnSettingsBackButtonClick"));
  PlaySceneUI& ui = *PlaySceneUI::Instance(g.GetWorld());
  ui.LevelTime = 1;  // the clock runs out soon
  ASSERT_TRUE(g.WaitActive("ExtraSecondsPopup", 5));
  EXPECT_EQ(g.UnderBanners(), Names{}) << "extra-time offer";
  ASSERT_TRUE(g.Press("OnSkipRewardedInterClick"));
  ASSERT_TRUE(g.WaitActive("TimeUpPanel", 5));
  EXPECT_EQ(Settled(g), Names{}) << "time-up";
}

TEST(BannerLayout, NothingOnTheResultsLiesUnderTheirBanners) {
  for (const bool won : {false, true}) {
    SCOPED_TRACE(won ? "complete" : "failed");
    SceneGame g(nlohmann::json::object(), SceneGame::ReturningPlayer());
    g.PlayLevel(1, 1);
    if (::testing::Test::HasFatalFailure()) return;
    PlaySceneUI& ui = *PlaySceneUI::Instance(g.GetWorld());
    if (won) {
      ui.ShowLevelComplete();
      ASSERT_TRUE(g.WaitActive("LevelCompleteCanvas", 5));
      EXPECT_EQ(Settled(g), Names{}) << "reward offer";
      if (g.CanPress("OnCloseFeedbackButtonClick")) {
        ASSERT_TRUE(g.Press("OnCloseFeedbackButtonClick"));
        EXPECT_EQ(Settled(g), Names{}) << "reward offer after the feedback question";
      }
      ASSERT_TRUE(g.PressSoon("OnCloseDoubleRewardPanel"));
      EXPECT_EQ(Settled(g), Names{}) << "level complete";
    } else {
      ui.LevelFail();
      ASSERT_TRUE(g.WaitActive("LevelFailPanel", 5));
      EXPECT_EQ(Settled(g), Names{}) << "level failed";
    }
  }
}

TEST(BannerLayout, NothingInTheTutorialLiesUnderItsBanners) {
  SceneGame g;
  g.GetWorld().LoadSceneNow("Tutorial");
  ASSERT_TRUE(g.WaitActive("LetsGoButton", 30));
  EXPECT_EQ(Settled(g), Names{}) << "instruction";
  ASSERT_TRUE(g.Press("OnLetsGoButtonClick"));
  ASSERT_TRUE(g.Press("OnEngineStartButtonClick"));
  EXPECT_EQ(Settled(g), Names{}) << "driving";
  Tutorial::Instance(g.GetWorld())->TutorialComplete();
  ASSERT_TRUE(g.WaitActive("DoubleRewardPanel", 10));
  EXPECT_EQ(Settled(g), Names{}) << "reward offer";
  ASSERT_TRUE(g.Press("OnCloseDoubleRewardPanel"));
  EXPECT_EQ(Settled(g), Names{}) << "tutorial complete";
}

}  // namespace
}  // namespace sb::testing
