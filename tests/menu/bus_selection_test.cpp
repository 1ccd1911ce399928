// The bus stand, buying and trying, the loading sequences and the back navigation of the menu,
// on the real menu scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/store/memory_key_value_store.h"
#include "state/vehicle_item.h"
#include "tests/menu/menu_world.h"

namespace sb {
namespace {

using testing::MenuWorld;

// The names of the stand's buses that are showing.
std::vector<std::string> ShownBuses(MenuWorld& t) {
  std::vector<std::string> shown;
  for (GameObject* bus : t.Menu().Buses) {
    if (bus->ActiveInHierarchy()) shown.push_back(bus->Name());
  }
  return shown;
}

TEST(BusSelection, ArrowsWrapAroundTheCatalogue) {
  MenuWorld t;
  t.Open();
  t.Menu().OnMainMenuPlayClick();
  t.Run(4.5);  // the loading bar
  ASSERT_TRUE(t.IsActive("BusSelectionPanel"));
  EXPECT_EQ(ShownBuses(t), std::vector<std::string>{"Bus1"});

  struct Step {
    const char* Arrow;
    int Index;
  };
  for (const Step& step : {Step{"OnBusSelectionLeftArrowButtonClicked", 3},
                           Step{"OnBusSelectionRightArrowButtonClicked", 0},
                           Step{"OnBusSelectionRightArrowButtonClicked", 1}}) {
    ASSERT_TRUE(t.Press(step.Arrow));
    EXPECT_EQ(t.Menu().GetSelectedBusIndex(), step.Index) << step.Arrow;
    const std::string name = "Bus" + std::to_string(step.Index + 1);
    EXPECT_EQ(ShownBuses(t), std::vector<std::string>{name});
    EXPECT_EQ(t.Game().SelectedBus->Name, name);
    // A locked bus shows the buy box and hides Play; an open one is saved as the choice.
    EXPECT_EQ(t.IsActive("BuyOptionsPopup"), step.Index != 0);
    EXPECT_EQ(t.IsActive("PlayButtonOnBusSelection"), step.Index == 0);
  }
  EXPECT_EQ(t.TextOf("BusPriceText"), "6000");
  EXPECT_EQ(t.Store().GetInt("SelectedBus", -1), 0);
  t.Run(0.7);
  EXPECT_NEAR(t.Menu().SpeedFillBar->FillAmount, t.Game().BusesDataList[1].Speed, 1e-4);
}

TEST(BusSelection, BuyingNeedsThePriceAndExactlyThePriceIsEnough) {
  for (const int coins : {6000, 5999}) {
    SCOPED_TRACE(coins);
    MenuWorld t;
    t.Store().SetInt("Curreny", coins);
    t.Open();
    t.Menu().BusSelectionPanel->SetActive(true);
    t.Menu().MainMenuPanel->SetActive(false);
    ASSERT_TRUE(t.Press("OnBusSelectionRightArrowButtonClicked"));
    auto& memory = static_cast<MemoryKeyValueStore&>(t.Store());
    const int savesBefore = memory.SaveCount();
    ASSERT_TRUE(t.Press("OnBuyBusWithCoinsButtonClicked"));
    const bool bought = coins == 6000;
    // The coins, the lock and the choice of bus are one save: a crash keeps all or none.
    EXPECT_EQ(memory.SaveCount(), savesBefore + (bought ? 1 : 0));
    EXPECT_EQ(memory.UnsavedWrites(), 0);
    EXPECT_EQ(t.Game().Currency, bought ? 0 : coins);
    EXPECT_EQ(t.Store().GetInt("Bus2IsLocked", 1), bought ? 0 : 1);
    EXPECT_EQ(t.IsActive("PlayButtonOnBusSelection"), bought);
    EXPECT_EQ(t.IsActive("BuyOptionsPopup"), !bought);
    EXPECT_EQ(t.IsActive("FreeCoinsPanel"), !bought);
    EXPECT_EQ(t.IsActive("NewBusUnlockMsg"), bought);
    if (!bought) continue;
    EXPECT_EQ(t.Store().GetInt("SelectedBus", -1), 1);
    // The counter follows on the next frame, from the game manager's flag.
    EXPECT_EQ(t.TextOf("TotalCash"), "6000");
    t.Run(0.05);
    EXPECT_EQ(t.TextOf("TotalCash"), "0");
    t.Run(3);
    EXPECT_FALSE(t.IsActive("NotificationPanel"));
    // A second tap on a bus that is now open only clicks.
    t.Menu().OnBuyBusWithCoinsButtonClicked();
    EXPECT_EQ(t.Game().Currency, 0);
  }
}

TEST(BusSelection, ATriedBusDrivesThisVisitAndIsLockedAgainAtTheNextCreation) {
  MenuWorld t;
  t.Open();
  t.Menu().BusSelectionPanel->SetActive(true);
  t.Menu().MainMenuPanel->SetActive(false);
  ASSERT_TRUE(t.Press("OnBusSelectionRightArrowButtonClicked"));
  t.WaitForAnalytics();
  ASSERT_TRUE(t.Press("OnTryBusWithVAButtonClicked"));
  EXPECT_EQ(t.Ads().RewardedAdFor, "TryBus");
  t.Run(6);  // the video runs and pays
  EXPECT_FALSE(t.Game().SelectedBus->IsLocked);
  // The analytics name the bus that was tried, and the reward that paid for it.
  const std::vector<std::string> events = t.SentEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "vehicle_unlocked_on_adBus2"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "rewarded_for_TryBus"), events.end());
  EXPECT_TRUE(t.IsActive("PlayButtonOnBusSelection"));
  EXPECT_FALSE(t.IsActive("BuyOptionsPopup"));
  EXPECT_EQ(t.Store().GetInt("SelectedBus", -1), 0);  // trying saves nothing

  // Away and back: shown open, so it becomes the saved choice.
  ASSERT_TRUE(t.Press("OnBusSelectionLeftArrowButtonClicked"));
  ASSERT_TRUE(t.Press("OnBusSelectionRightArrowButtonClicked"));
  EXPECT_EQ(t.Store().GetInt("SelectedBus", -1), 1);
  EXPECT_EQ(t.Store().GetInt("Bus2IsLocked", 1), 1);

  t.Open();
  EXPECT_EQ(t.Menu().GetSelectedBusIndex(), 1);
  EXPECT_TRUE(t.Game().SelectedBus->IsLocked);
  EXPECT_FALSE(t.Menu().PlayButtonOnBusSelection->ActiveSelf());
  EXPECT_TRUE(t.Menu().BuyOptionsPopup->ActiveSelf());
}

TEST(BusSelection, PlayRunsTheInterstitialGateAndTheLoadingBarBeforeTheStand) {
  MenuWorld t;
  t.Open();
  ASSERT_TRUE(t.Press("OnMainMenuPlayClick"));
  EXPECT_FALSE(t.IsActive("MainMenuPanel"));
  t.Run(0.9);  // the ad notice holds the loading back
  EXPECT_FALSE(t.IsActive("LoadingPanel"));
  t.Run(0.3);
  EXPECT_TRUE(t.IsActive("LoadingPanel"));
  t.Run(3.0);
  EXPECT_FALSE(t.IsActive("BusSelectionPanel"));
  t.Run(0.5);
  EXPECT_FALSE(t.IsActive("LoadingPanel"));
  EXPECT_TRUE(t.IsActive("BusSelectionPanel"));
  EXPECT_GE(t.Menu().LoadingFillBar->FillAmount, 1.0f);
}

TEST(BusSelection, BackNavigationClosesWhatItsNameSays) {
  struct Case {
    const char* Name;
    std::vector<const char*> Shown;
    std::vector<const char*> Hidden;
  };
  const std::vector<const char*> all = {
      "MainMenuPanel",          "BusSelectionPanel",     "BuyOptionsPopup",
      "ModeSelectionPanel",     "PassengersLevelsPanel", "ParkingLevelsPanel",
      "MultistoreyLevelsPanel", "DailyRewardPanel",      "SettingsPanel"};
  const Case cases[] = {
      {"BusSelection", {"MainMenuPanel"}, {"BusSelectionPanel"}},
      {"BusBuyPanel", {}, {"BuyOptionsPopup"}},
      {"ModeSelection", {"BusSelectionPanel"}, {"ModeSelectionPanel"}},
      {"LevelSelection",
       {"ModeSelectionPanel"},
       {"PassengersLevelsPanel", "ParkingLevelsPanel", "MultistoreyLevelsPanel"}},
      {"DailyReward", {}, {"DailyRewardPanel"}},
      {"Settings", {}, {"SettingsPanel"}},  // once the interstitial gate has let it go
      {"settings", {}, {}},
      {"", {}, {}},
  };
  MenuWorld t;
  t.Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every panel but one of those the case shows is open, the others as they were.
    for (const char* name : all) t.Find(name)->SetActive(true);
    for (const char* name : c.Shown) t.Find(name)->SetActive(false);
    t.Menu().OnBackFromClick(c.Name);
    t.Run(1.2);
    for (const char* name : all) {
      const bool hidden = std::find_if(c.Hidden.begin(), c.Hidden.end(), [&](const char* h) {
                            return std::string(h) == name;
                          }) != c.Hidden.end();
      EXPECT_EQ(t.Find(name)->ActiveSelf(), !hidden) << name;
    }
  }
}

TEST(BusSelection, NotificationsEachHideTheBackdropWhenTheirOwnTimeIsUp) {
  MenuWorld t;
  t.Open();
  MainMenu& menu = t.Menu();
  menu.ShowNotification(menu.CoinsRewardedMsg);
  t.Run(2);
  menu.ShowNotification(menu.NoAdAvailableMsg);
  t.Run(1.1);
  EXPECT_FALSE(menu.CoinsRewardedMsg->ActiveSelf());
  EXPECT_FALSE(menu.NotificationPanel->ActiveSelf());  // the first run's 3 s are over
  EXPECT_TRUE(menu.NoAdAvailableMsg->ActiveSelf());
  t.Run(2);
  EXPECT_FALSE(menu.NoAdAvailableMsg->ActiveSelf());
}

}  // namespace
}  // namespace sb
