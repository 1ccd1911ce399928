// Banners never cover what a player needs: in every panel of every scene, no button a player can
// see (and no loading bar) lies under a banner that the scene shows at that moment, no two
// buttons a player can reach touch each other, and none sticks out of the screen. The in-level
// settings keep clear of the level's buttons they dim, and the results of the bus in the middle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/image.h"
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

bool Overlap(const Rect& a, const Rect& b) {
  return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
}

// The reachable buttons that lie over a button of `screen` shown dimmed under the veil of what
// covers it: the two read as one.
Names OverDimmedButtonsOf(SceneGame& g, const std::string& screen) {
  Names found;
  GameObject* below = g.Find(screen);
  if (!below || !below->ActiveInHierarchy()) return found;
  for (Button* reachable : g.ReachableButtons()) {
    const Rect a = reachable->Object().GetComponent<RectTransform>()->CanvasRect();
    for (Button* dimmed : below->GetComponentsInChildren<Button>()) {
      if (&dimmed->Object() == &reachable->Object()) continue;
      if (Overlap(a, dimmed->Object().GetComponent<RectTransform>()->CanvasRect()))
        found.push_back(reachable->Object().Path() + " over " + dimmed->Object().Path());
    }
  }
  return found;
}

// What the results draw over the middle of the screen, where their last view has the bus: every
// shown picture and text under `results` but the full-screen veils.
Names OverTheMiddle(SceneGame& g, const std::string& results) {
  const Vector2 screen = Canvas::kReferenceResolution;
  const Rect middle{{screen.x / 3, screen.y * 0.3f}, {screen.x * 2 / 3, screen.y * 0.75f}};
  Names found;
  GameObject* root = g.Find(results);
  if (!root) return {results + " missing"};
  const auto check = [&](const Component& c) {
    const auto* r = c.Object().GetComponent<RectTransform>();
    if (!r || !c.Object().ActiveInHierarchy()) return;
    const Rect a = r->CanvasRect();
    const bool veil = a.Max.x - a.Min.x >= screen.x && a.Max.y - a.Min.y >= screen.y;
    if (!veil && Overlap(a, middle)) found.push_back(c.Object().Path());
  };
  for (const Image* image : root->GetComponentsInChildren<Image>()) check(*image);
  for (const Text* text : root->GetComponentsInChildren<Text>()) check(*text);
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
  ASSERT_TRUE(g.PressSoon("OnDailyRewardClick"));
  EXPECT_EQ(Settled(g), Names{}) << "daily reward";
  ASSERT_TRUE(g.Press("OnBackFromClick", "DailyReward"));
  ASSERT_TRUE(g.PressSoon("OnExitButtonClick"));
  g.Run(6);  // until YES can be pressed
  EXPECT_EQ(Settled(g), Names{}) << "exit popup";
  ASSERT_TRUE(g.Press("OnExitYesNoButtonClick", "No"));
  ASSERT_TRUE(g.PressSoon("OnMainMenuPlayClick"));
  ASSERT_TRUE(g.WaitActive("LoadingPanel", 5));
  EXPECT_EQ(g.UnderBanners({"LoadingFillBar"}), Names{}) << "loading bar";
  ASSERT_TRUE(g.WaitActive("PlayButtonOnBusSelection", 8));
  EXPECT_EQ(Settled(g), Names{}) << "bus selection";
  ASSERT_TRUE(g.Press("OnBusSelectionRightArrowButtonClicked"));
  ASSERT_TRUE(g.IsActive("BuyOptionsPopup"));
  EXPECT_EQ(Settled(g), Names{}) << "a bus for sale";
  EXPECT_FALSE(Overlap(g.Find("BuyOptionsPopup")->GetComponent<RectTransform>()->CanvasRect(),
                       g.Find("BusStatsCard")->GetComponent<RectTransform>()->CanvasRect()))
      << "the price card over the stats";
  ASSERT_TRUE(g.Press("OnBusSelectionLeftArrowButtonClicked"));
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
    EXPECT_EQ(OverDimmedButtonsOf(g, "PlayPanel"), Names{}) << "settings tab " << tab;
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
      EXPECT_EQ(OverTheMiddle(g, "LevelCompleteCanvas"), Names{}) << "reward offer";
      if (g.CanPress("OnCloseFeedbackButtonClick")) {
        ASSERT_TRUE(g.Press("OnCloseFeedbackButtonClick"));
        EXPECT_EQ(Settled(g), Names{}) << "reward offer after the feedback question";
      }
      ASSERT_TRUE(g.PressSoon("OnCloseDoubleRewardPanel"));
      EXPECT_EQ(Settled(g), Names{}) << "level complete";
      EXPECT_EQ(OverTheMiddle(g, "LevelCompleteCanvas"), Names{}) << "level complete";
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
  EXPECT_EQ(OverTheMiddle(g, "TutorialCompleteCanvas"), Names{}) << "reward offer";
  ASSERT_TRUE(g.Press("OnCloseDoubleRewardPanel"));
  EXPECT_EQ(Settled(g), Names{}) << "tutorial complete";
  EXPECT_EQ(OverTheMiddle(g, "TutorialCompleteCanvas"), Names{}) << "tutorial complete";
}

}  // namespace
}  // namespace sb::testing
