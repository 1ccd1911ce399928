// Mode locks, the level buttons' states, the grid's position and the hand-over of a level.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "menu/ui_action_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_raycaster.h"
#include "scenes/main_menu_scene.h"
#include "state/level_item.h"
#include "tests/menu/menu_world.h"

namespace sb {
namespace {

using testing::MenuWorld;

void OpenModePanel(MenuWorld& t) {
  t.Open();
  t.Menu().MainMenuPanel->SetActive(false);
  t.Menu().OnBusSelectionPlayClick();
}

TEST(ModeSelection, AFreshInstallOpensOnlyThePassengerModeAndItsFirstLevel) {
  MenuWorld t;
  OpenModePanel(t);
  EXPECT_FALSE(t.IsActive("PassengerMode/Lock"));
  EXPECT_TRUE(t.IsActive("ParkingMode/Lock"));
  EXPECT_TRUE(t.IsActive("MultistoreyMode/Lock"));
  EXPECT_EQ(t.Store().GetInt("PassengerModeIsLock", 1), 0);

  ASSERT_TRUE(t.Press("OnModeSelectionClick", "0"));
  EXPECT_TRUE(t.Game().IsPassengerMode);
  EXPECT_TRUE(t.IsActive("PassengersLevelsPanel"));
  EXPECT_TRUE(t.Find("PassengerMode/Glow")->ActiveSelf());  // on the mode panel, now hidden
  EXPECT_TRUE(t.IsActive("PassengerLevelButton1/Glow"));
  EXPECT_FALSE(t.IsActive("PassengerLevelButton1/Locked"));
  EXPECT_TRUE(t.IsActive("PassengerLevelButton2/Locked"));
  EXPECT_FALSE(t.CanPress("OnPassengerLevelButtonClick", "2"));
  EXPECT_EQ(t.Game().SelectedLevel, &t.Game().PassengersDataList[0]);
}

TEST(ModeSelection, ALockedModeOpensByVideoAndIsEnteredWithASecondTap) {
  MenuWorld t;
  OpenModePanel(t);
  ASSERT_TRUE(t.Press("OnModeSelectionClick", "1"));
  EXPECT_FALSE(t.Game().IsParkingMode);
  EXPECT_EQ(t.Ads().RewardedAdFor, "UnlockMode");
  t.Run(6);  // the video pays
  EXPECT_EQ(t.Store().GetInt("ParkingModeIsLock", 1), 0);
  EXPECT_FALSE(t.IsActive("ParkingMode/Lock"));
  EXPECT_TRUE(t.IsActive("ParkingMode/Glow"));
  EXPECT_TRUE(t.IsActive("ModeSelectionPanel"));
  EXPECT_FALSE(t.IsActive("ParkingLevelsPanel"));

  ASSERT_TRUE(t.Press("OnModeSelectionClick", "1"));
  EXPECT_TRUE(t.Game().IsParkingMode);
  EXPECT_FALSE(t.Game().IsPassengerMode);
  EXPECT_TRUE(t.IsActive("ParkingLevelsPanel"));
  // Back returns to the modes with the entered mode still highlighted.
  ASSERT_TRUE(t.Press("OnBackFromClick", "LevelSelection"));
  EXPECT_TRUE(t.IsActive("ModeSelectionPanel"));
  EXPECT_TRUE(t.IsActive("ParkingMode/Glow"));
}

TEST(ModeSelection, WithoutAVideoALockedModeStaysLockedAndNothingIsHighlighted) {
  MenuWorld t(nlohmann::json{{"ads.fill.rewarded", false}});
  OpenModePanel(t);
  t.Game().IsPassengerMode = true;
  ASSERT_TRUE(t.Press("OnModeSelectionClick", "2"));
  t.Run(1);
  EXPECT_FALSE(t.Game().IsPassengerMode);  // cleared by the tap
  EXPECT_TRUE(t.IsActive("MultistoreyMode/Lock"));
  EXPECT_FALSE(t.IsActive("MultistoreyMode/Glow"));
  EXPECT_TRUE(t.IsActive("ModeSelectionPanel"));
}

// Opens levels 1 … `open` of the mode (and its mode), with the first `completed` completed.
void Progress(MenuWorld& t, const std::string& prefix, int open, int completed) {
  for (int level = 1; level <= open; ++level) {
    t.Store().SetInt(prefix + std::to_string(level) + "IsLocked", 0);
    t.Store().SetInt(prefix + std::to_string(level) + "IsCompleted", level <= completed ? 1 : 0);
  }
  t.Store().SetInt("ParkingModeIsLock", 0);
  t.Store().SetInt("MultistoreyModeIsLock", 0);
}

TEST(LevelSelection, TheGridGoesToThePageOfTheHighestOpenLevel) {
  struct Case {
    int Mode;
    const char* Prefix;
    const char* Button;
    int Open;
    int FirstOfPage;
  };
  const Case cases[] = {
      {0, "PassengerLevel", "PassengerLevelButton", 1, 1},
      {0, "PassengerLevel", "PassengerLevelButton", 8, 5},
      {0, "PassengerLevel", "PassengerLevelButton", 9, 9},
      {0, "PassengerLevel", "PassengerLevelButton", 13, 13},
      {0, "PassengerLevel", "PassengerLevelButton", 15, 13},
      {1, "ParkingLevel", "ParkingLevelButton", 9, 9},
      {2, "MultistoreyLevel", "MultistoreyLevelButton", 10, 9},
      {2, "MultistoreyLevel", "MultistoreyLevelButton", 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Prefix) + std::to_string(c.Open));
    MenuWorld t;
    Progress(t, c.Prefix, c.Open, c.Open - 1);
    OpenModePanel(t);
    ASSERT_TRUE(t.Press("OnModeSelectionClick", std::to_string(c.Mode)));
    t.Run(1.1);
    const std::string highest = c.Button + std::to_string(c.Open);
    GameObject* grid = t.Find(highest)->Parent();
    EXPECT_FLOAT_EQ(grid->GetComponent<RectTransform>()->AnchoredPosition.x,
                    MainMenuScene::GridPositionFor(c.FirstOfPage));
    EXPECT_FLOAT_EQ(grid->GetComponent<RectTransform>()->AnchoredPosition.y, -70);
    EXPECT_TRUE(t.IsActive(highest + "/Glow"));
    EXPECT_TRUE(t.Find(highest)->GetComponent<UIActionManager>()->IsEnabled());
    EXPECT_EQ(t.Game().SelectedLevel->Name, std::string(c.Prefix) + std::to_string(c.Open));
    if (c.Open > 1) {
      const std::string before = c.Button + std::to_string(c.Open - 1);
      EXPECT_FALSE(t.IsActive(before + "/Glow"));
      EXPECT_TRUE(t.IsActive(before + "/Completed"));
      EXPECT_FALSE(t.IsActive(highest + "/Completed"));
    }
  }
}

// Whichever page the grid opens on, the paging arrows bring every level of the mode fully on
// screen where a press reaches it, and stop at the first and last pages.
TEST(LevelSelection, ThePagingArrowsReachEveryLevelOfAMode) {
  struct Case {
    int Mode;
    const char* Prefix;
    const char* Button;
    int Count;
    int Open;
  };
  for (const Case& c : {Case{0, "PassengerLevel", "PassengerLevelButton", 15, 9},
                        Case{1, "ParkingLevel", "ParkingLevelButton", 10, 10},
                        Case{2, "MultistoreyLevel", "MultistoreyLevelButton", 10, 1}}) {
    SCOPED_TRACE(c.Prefix);
    MenuWorld t;
    Progress(t, c.Prefix, c.Open, c.Open - 1);
    OpenModePanel(t);
    ASSERT_TRUE(t.Press("OnModeSelectionClick", std::to_string(c.Mode)));
    t.Run(1.1);
    const auto onScreen = [&](int level) {
      GameObject* button = t.Find(c.Button + std::to_string(level));
      const Rect r = button->GetComponent<RectTransform>()->CanvasRect();
      // Seen whole, and a press on it lands on it (a locked level shows its lock).
      GameObject* top = UiRaycaster(t.GetWorld()).Raycast(r.Center());
      return r.Min.x >= 0 && r.Max.x <= Canvas::kReferenceResolution.x && top &&
             (top == button || top->IsDescendantOf(*button));
    };
    std::set<int> reached;
    const auto look = [&] {
      for (int level = 1; level <= c.Count; ++level)
        if (onScreen(level)) reached.insert(level);
    };
    look();
    for (int page = 0; page < 4; ++page) {
      ASSERT_TRUE(t.Press("OnLevelPageClick", "-1"));
      t.Run(0.5);
      look();
    }
    EXPECT_TRUE(onScreen(1));
    for (int page = 0; page < 5; ++page) {
      ASSERT_TRUE(t.Press("OnLevelPageClick", "1"));
      t.Run(0.5);
      look();
    }
    EXPECT_TRUE(onScreen(c.Count));
    EXPECT_EQ(static_cast<int>(reached.size()), c.Count);
  }
}

TEST(LevelSelection, ALevelLoadsTheTutorialUntilItIsDoneAndThePlaySceneAfter) {
  for (const bool tutorialDone : {false, true}) {
    SCOPED_TRACE(tutorialDone);
    MenuWorld t;
    t.Game().IsTutorialDone = tutorialDone;
    Progress(t, "PassengerLevel", 3, 2);
    OpenModePanel(t);
    ASSERT_TRUE(t.Press("OnModeSelectionClick", "0"));
    ASSERT_TRUE(t.Press("OnPassengerLevelButtonClick", "2"));
    EXPECT_EQ(t.Game().SelectedLevel, &t.Game().PassengersDataList[1]);
    EXPECT_TRUE(t.IsActive("PassengerLevelButton2/Glow"));
    EXPECT_FALSE(t.IsActive("PassengerLevelButton3/Glow"));
    // Gate (1 s), bar (about 3.35 s), then 3 s more.
    t.Run(7);
    EXPECT_EQ(t.GetWorld().SceneName(), "MainMenu");
    t.Run(0.8);
    EXPECT_EQ(t.GetWorld().SceneName(), tutorialDone ? "GamePlay" : "Tutorial");
    EXPECT_TRUE(t.Game().IsPassengerMode);
  }
}

// A second tap while the first level is on its way (its ad, then its bar) changes nothing: the
// first level loads when it was due, and the tap cannot start the ad's wait again (a driver
// tapping every few seconds over a slow ad used to keep the level from ever loading).
TEST(LevelSelection, ATapWhileALevelLoadsIsIgnored) {
  MenuWorld t;
  t.Game().IsTutorialDone = true;
  Progress(t, "PassengerLevel", 3, 2);
  OpenModePanel(t);
  ASSERT_TRUE(t.Press("OnModeSelectionClick", "0"));
  ASSERT_TRUE(t.Press("OnPassengerLevelButtonClick", "2"));
  for (int i = 0; i < 7; ++i) {
    t.Run(1);
    t.Menu().OnPassengerLevelButtonClick(i % 2 ? 2 : 3);  // as a click that still lands
    EXPECT_EQ(t.Game().SelectedLevel, &t.Game().PassengersDataList[1]);
  }
  t.Run(0.8);
  EXPECT_EQ(t.GetWorld().SceneName(), "GamePlay");
}

}  // namespace
}  // namespace sb
