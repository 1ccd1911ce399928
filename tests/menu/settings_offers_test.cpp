// Settings, free coins, the returning player's offer, the daily reward, exit and the links.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <tuple>

#include "menu/daily_reward_view.h"
#include "platform/vehicle/vehicle_controls.h"
#include "tests/menu/menu_world.h"

namespace sb {
namespace {

using testing::MenuWorld;

// Walks the settings pages from their defaults to a choice on each, checking every choice in three
// places where it applies: the glow on the page, the object or system it controls, and the stored
// number.
TEST(MenuSettings, AFreshInstallShowsTheDefaultsAndChoicesApplyAtOnce) {
  MenuWorld t;
  // Registered before Open, with the reference kept, so the test can see that pressing SetControl
  // changes Mode() on this very object and not just the stored number.
  auto& controls =
      t.GetWorld().Services().Add<VehicleControls>(std::make_unique<VehicleControls>());
  t.Open();
  ASSERT_TRUE(t.Press("OnSettingsClick"));
  EXPECT_TRUE(t.IsActive("SoundOnGlow"));
  EXPECT_FALSE(t.IsActive("SoundOffGlow"));
  EXPECT_TRUE(t.IsActive("TrafficTick"));
  EXPECT_TRUE(t.IsActive("MapTick"));
  EXPECT_FALSE(t.IsActive("ArrowTick"));
  // The control and quality pages are opened only further down, so these checks read each glow's
  // own flag.
  EXPECT_TRUE(t.Find("TouchControlGlow")->ActiveSelf());
  EXPECT_TRUE(t.Find("LeftControlGlow")->ActiveSelf());
  EXPECT_TRUE(t.Find("MediumGlow")->ActiveSelf());
  EXPECT_FALSE(t.Find("HighGlow")->ActiveSelf());

  ASSERT_TRUE(t.Press("OnSettingsTypeButtonClick", "1"));
  EXPECT_FALSE(t.IsActive("SoundSettingsPage"));
  ASSERT_TRUE(t.Press("SetControl", "2"));
  EXPECT_EQ(controls.Mode(), VehicleControls::ControlMode::Tilt);
  EXPECT_TRUE(t.IsActive("TiltControlGlow"));
  EXPECT_FALSE(t.IsActive("TouchControlGlow"));
  // The fallback of -1 differs from the expected value, so a key that was never written fails here
  // instead of passing by default.
  EXPECT_EQ(t.Store().GetInt("ControlType", -1), 2);

  ASSERT_TRUE(t.Press("OnSettingsTypeButtonClick", "2"));
  ASSERT_TRUE(t.Press("SetQuality", "2"));
  EXPECT_EQ(t.Os().QualityLevel(), 2);
  EXPECT_EQ(t.Store().GetInt("Graphics", -1), 2);
  // Out of range: nothing but the click.
  t.Menu().SetQuality(3);
  // This calls the menu directly, below the range, after 3 above it. Storing -1 would show in the
  // last check, which still expects 2.
  t.Menu().SetControl(-1);
  EXPECT_EQ(t.Store().GetInt("Graphics", -1), 2);
  EXPECT_EQ(t.Store().GetInt("ControlType", -1), 2);
}

TEST(MenuSettings, TogglesFlipZeroAndOneAndMendOtherStoredValues) {
  MenuWorld t;
  t.Store().SetInt("Arrow", 7);  // an old or damaged store
  t.Store().SetInt("Map", -3);
  t.Open();
  // Traffic is not preset here and is on by default, so the first tap stores 0 and the second 1.
  t.Menu().SetTraffic();
  EXPECT_EQ(t.Store().GetInt("Traffic", -1), 0);
  EXPECT_FALSE(t.Menu().TrafficTick->ActiveSelf());
  t.Menu().SetTraffic();
  EXPECT_EQ(t.Store().GetInt("Traffic", -1), 1);
  EXPECT_TRUE(t.Menu().TrafficTick->ActiveSelf());
  // Any value but the "on" one reads as off; the player's tap stores a clean value.
  ASSERT_TRUE(t.Press("OnSettingsClick"));
  for (const auto& [key, tick, operation] :
       {std::tuple{"Arrow", "ArrowTick", "SetArrow"}, std::tuple{"Map", "MapTick", "SetMiniMap"}}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(t.IsActive(tick));
    // A toggle computed as 1 - value would turn 7 into -6 and -3 into 4. The first tap has to
    // store 1 for both, and the second 0.
    ASSERT_TRUE(t.Press(operation));
    EXPECT_EQ(t.Store().GetInt(key, -1), 1);
    EXPECT_TRUE(t.IsActive(tick));
    ASSERT_TRUE(t.Press(operation));
    EXPECT_EQ(t.Store().GetInt(key, -1), 0);
    EXPECT_FALSE(t.IsActive(tick));
  }
}

TEST(MenuSettings, ClosingWaitsForTheInterstitialGate) {
  MenuWorld t;
  t.Open();
  ASSERT_TRUE(t.Press("OnSettingsClick"));
  ASSERT_TRUE(t.Press("OnBackFromClick", "Settings"));
  // Samples both sides of the wait: the panel is still open after 0.5 s and closed by 1.2 s in
  // total.
  t.Run(0.5);
  EXPECT_TRUE(t.IsActive("SettingsPanel"));
  t.Run(0.7);
  EXPECT_FALSE(t.IsActive("SettingsPanel"));
}

TEST(FreeCoins, TheVideoPaysThreeHundredAndWithoutOneAMessageShows) {
  for (const bool fill : {true, false}) {
    SCOPED_TRACE(fill);
    // Each pass gets a new world, so the 300 coins paid in the first cannot reach the balance
    // checked in the second.
    MenuWorld t(nlohmann::json{{"ads.fill.rewarded", fill}});
    t.Open();
    const int before = t.Game().Currency;
    ASSERT_TRUE(t.Press("OnFreeCoinsBtnClick"));
    ASSERT_TRUE(t.Press("OnFreeCoinsYesNoBtnClick", "Yes"));
    EXPECT_EQ(t.IsActive("NoAdAvailableMsg"), !fill);
    // Long enough for the video to finish and pay. Without an ad, the same wait shows that nothing
    // is paid late.
    t.Run(6);
    EXPECT_EQ(t.Game().Currency, before + (fill ? 300 : 0));
    EXPECT_EQ(t.TextOf("TotalCash"), std::to_string(before + (fill ? 300 : 0)));
    EXPECT_EQ(t.IsActive("FreeCoinsPanel"), !fill);
    EXPECT_EQ(t.IsActive("CoinsRewardedMsg"), fill);
    if (!fill) {
      ASSERT_TRUE(t.Press("OnFreeCoinsYesNoBtnClick", "No"));
      EXPECT_FALSE(t.IsActive("FreeCoinsPanel"));
    }
  }
}

TEST(ReturningOffer, TheCountdownShowsTheAdAtZeroUnlessSkipped) {
  for (const bool skip : {false, true}) {
    SCOPED_TRACE(skip);
    MenuWorld t;
    // Set before Open, because opening the menu acts on the flag and clears it.
    t.Game().IsHomeButtonClick = true;
    t.Open();
    EXPECT_FALSE(t.Game().IsHomeButtonClick);
    EXPECT_TRUE(t.IsActive("RewardedInterPopup"));
    EXPECT_EQ(t.TextOf("RewardedInterTimerText"), "Video Starts in 05");
    t.Run(1.9);
    EXPECT_EQ(t.TextOf("RewardedInterTimerText"), "Video Starts in 03");
    if (skip) {
      ASSERT_TRUE(t.Press("OnSkipRewardedInterClick"));
    }
    EXPECT_EQ(t.IsActive("RewardedInterPopup"), !skip);
    // 1.9 + 3.2 = 5.1 s, just past the five-second countdown. In the skipped pass this shows that
    // the old countdown does not go on to start an ad.
    t.Run(3.2);
    EXPECT_FALSE(t.IsActive("RewardedInterPopup"));
    EXPECT_EQ(t.Ads().RewardedAdFor, skip ? "None" : "FreeCoinsRI");
    // Read after the ad has started, so the 300 must arrive during the next 6 s. Coins paid at the
    // start of the ad would already be in this number and fail the check.
    const int before = t.Game().Currency;
    t.Run(6);
    EXPECT_EQ(t.Game().Currency, before + (skip ? 0 : 300));
  }
}

TEST(ReturningOffer, BothReturnFlagsRunOneCountdownAndOpenOnBusSelection) {
  MenuWorld t;
  t.Game().IsHomeButtonClick = true;
  t.Game().IsNextButtonClick = true;
  t.Open();
  EXPECT_TRUE(t.Game().IsNextButtonClick);  // cleared only by the main panel's Play
  EXPECT_TRUE(t.Menu().BusSelectionPanel->ActiveSelf());
  EXPECT_FALSE(t.Menu().MainMenuPanel->ActiveSelf());
  t.Run(1.0);
  // Two countdowns sharing one counter would take off two each second and show 03 here.
  EXPECT_EQ(t.TextOf("RewardedInterTimerText"), "Video Starts in 04");
  // The counter is already one below the number on show: 3 goes with the label 04.
  EXPECT_EQ(t.Menu().GetRewardedInterTime(), 3);
  t.Run(4.0);
  EXPECT_FALSE(t.IsActive("RewardedInterPopup"));
  t.Run(6);
  // The game starts with 100 coins, so a second payment would make 700 instead of 400.
  EXPECT_EQ(t.Game().Currency, 100 + 300);  // one ad, one payment
}

TEST(ExitPopup, YesOpensAfterFiveSecondsAndReopeningRestartsTheWait) {
  MenuWorld t;
  t.Open();
  ASSERT_TRUE(t.Press("OnExitButtonClick"));
  EXPECT_EQ(t.TextOf("TimerOnYesButton"), "YES 05");
  EXPECT_FALSE(t.CanPress("OnExitYesNoButtonClick", "Yes"));
  t.Run(2.1);
  EXPECT_EQ(t.TextOf("TimerOnYesButton"), "YES 03");
  ASSERT_TRUE(t.Press("OnExitYesNoButtonClick", "No"));
  EXPECT_FALSE(t.IsActive("ExitPanel"));
  // The first countdown would be 2.6 s old when the popup reopens. If it were still running, its
  // ticks would add to the new ones and the label would run ahead.
  t.Run(0.5);
  ASSERT_TRUE(t.Press("OnExitButtonClick"));
  EXPECT_EQ(t.TextOf("TimerOnYesButton"), "YES 05");
  t.Run(1.0);
  EXPECT_EQ(t.TextOf("TimerOnYesButton"), "YES 04");  // one second per second
  // 1.0 + 3.9 = 4.9 s since reopening, so Yes is still blocked; the next 0.2 s carries it past
  // five.
  t.Run(3.9);
  EXPECT_FALSE(t.CanPress("OnExitYesNoButtonClick", "Yes"));
  t.Run(0.2);
  EXPECT_EQ(t.TextOf("TimerOnYesButton"), "YES");
  ASSERT_TRUE(t.Press("OnExitYesNoButtonClick", "Yes"));
  EXPECT_TRUE(t.Os().QuitRequested());
}

TEST(Links, RateShareMoreGamesAndPrivacyGoThroughTheSystem) {
  MenuWorld t;
  t.Open();
  ASSERT_TRUE(t.Press("RateUs"));
  ASSERT_TRUE(t.Press("MoreGames"));
  ASSERT_TRUE(t.Press("OnPrivacyClick"));
  ASSERT_TRUE(t.Press("OnShareButtonClick"));
  const auto& urls = t.Os().OpenedUrls();
  // Four buttons were pressed, but sharing goes to Shares() and opens no address. The size is
  // asserted first because urls[0] is read next; it belongs to RateUs, the first one pressed.
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_NE(urls[0].find("details?id=com.studio.schoolbus"), std::string::npos) << urls[0];
  ASSERT_EQ(t.Os().Shares().size(), 1u);
}

// Runs the calendar test with the process in UTC, so the machine's own time zone cannot shift
// where one day ends and the next begins.
class DailyRewardPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    // Copied into a string at once, because the setenv below may invalidate the pointer from
    // getenv.
    if (zone) previousZone_ = zone;
    setenv("TZ", "UTC0", 1);
    // Makes the C library read TZ again; changing the variable alone need not affect later local
    // time conversions.
    tzset();
  }
  // Runs even when a fatal ASSERT ends the test early, so the forced UTC does not leak into later
  // tests.
  void TearDown() override {
    if (previousZone_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", previousZone_.c_str(), 1);
    }
    tzset();
  }

  std::string previousZone_;
};

TEST_F(DailyRewardPanel, OnePrizeADayPaidThroughTheGameManager) {
  MenuWorld t;
  t.Open();
  ASSERT_TRUE(t.Press("OnDailyRewardClick"));
  EXPECT_EQ(t.TextOf("DailyRewardTimerText"), "Ready to claim!");
  EXPECT_TRUE(t.IsActive("Day1/Today"));
  const int start = t.Game().Currency;
  ASSERT_TRUE(t.Press("ClaimDailyReward"));
  t.Run(0.05);
  EXPECT_EQ(t.Game().Currency, start + 100);
  EXPECT_EQ(t.TextOf("TotalCash"), std::to_string(start + 100));
  EXPECT_TRUE(t.IsActive("Day1/Claimed"));
  EXPECT_FALSE(t.CanPress("ClaimDailyReward"));  // once a day

  // The calendar's developer clock: the next day pays the second prize.
  t.Menu().GetDailyRewards()->AdvanceDebugClock(std::chrono::hours(24));
  // The panel stays open across the change of day, and has this long to move its mark to the
  // second day by itself.
  t.Run(0.6);
  EXPECT_TRUE(t.IsActive("Day2/Today"));
  ASSERT_TRUE(t.Press("ClaimDailyReward"));
  EXPECT_EQ(t.Game().Currency, start + 100 + 150);

  // A day missed starts the calendar over, also after the menu is made again.
  t.Menu().GetDailyRewards()->AdvanceDebugClock(std::chrono::hours(48));
  // Another 24 hours would only reach the next day. With 48, claims on days one and two are
  // followed by day four, leaving day three without one.
  t.Open();
  ASSERT_TRUE(t.Press("OnDailyRewardClick"));
  EXPECT_TRUE(t.IsActive("Day1/Today"));
  ASSERT_TRUE(t.Press("ClaimDailyReward"));
  // The first prize of 100 is paid again, not a third one, and the coins from before the restart
  // are kept.
  EXPECT_EQ(t.Game().Currency, start + 100 + 150 + 100);
  ASSERT_TRUE(t.Press("OnBackFromClick", "DailyReward"));
  EXPECT_FALSE(t.IsActive("DailyRewardPanel"));
}

}  // namespace
}  // namespace sb
