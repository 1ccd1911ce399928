/*
 * Tests the house ad network directly, without the ads manager. The usual path is to load an ad,
 * attach an EventLog, show the ad, run frames and then compare the overlay with the log. Events
 * may arrive a frame after their cause, so tests run at least one frame between an action and
 * reading the log. The waits sit just either side of the limits, three seconds for an interstitial
 * and five for a rewarded ad, so a shift in either limit shows up.
 */
#include <gtest/gtest.h>

#include "platform/ads/ad_overlay.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/ads/ads_test_world.h"

namespace sb::testing {
namespace {

using Kind = HouseAdNetwork::Kind;

// What one full-screen ad reported, in order.
struct EventLog {
  std::vector<std::string> Events;
  // The handlers hold a pointer to this log, so it must stay in place while the ad can still
  // report. Any handlers set on the ad before are replaced.
  void Watch(FullScreenAd& ad) {
    ad.OnAdFullScreenContentOpened = [this] { Events.push_back("opened"); };
    ad.OnAdImpressionRecorded = [this] { Events.push_back("impression"); };
    ad.OnAdPaid = [this](const AdValue&) { Events.push_back("paid"); };
    ad.OnAdClicked = [this] { Events.push_back("clicked"); };
    ad.OnAdFullScreenContentClosed = [this] { Events.push_back("closed"); };
    // The code goes into the entry, so a test can tell one refusal from another.
    ad.OnAdFullScreenContentFailed = [this](const AdError& e) {
      Events.push_back("failed:" + std::to_string(e.ErrorCode));
    };
  }
};

// The caller picks the load method and the ad type follows from it. The call is virtual, so it
// still passes through RecordingNetwork. The callback writes to a local of this function, so the
// answer must come within the one frame run here; that holds with the default latency of 0. A load
// without fill returns null.
template <class Ad>
std::unique_ptr<Ad> LoadOne(AdsTestWorld& t,
                            void (AdsSdk::*load)(const std::string&, const AdRequest&,
                                                 AdsSdk::LoadCallback<Ad>),
                            std::string id = "unit") {
  std::unique_ptr<Ad> result;
  (t.network->*load)(id, AdRequest{},
                     [&](std::unique_ptr<Ad> ad, const AdError*) { result = std::move(ad); });
  t.Run(0.05);
  return result;
}

// The overlay must have been shown already, since nothing here checks for a missing object.
std::string Countdown(AdsTestWorld& t) {
  return t.Persistent("AdOverlay")->FindChild("AdCountdown")->GetComponent<Text>()->Value;
}

Button& CloseButton(AdsTestWorld& t) {
  return *t.Persistent("AdOverlay")->FindChild("AdCloseButton")->GetComponent<Button>();
}

TEST(HouseAdNetwork, LoadsFillOrFailAfterTheirLatencyInRealTime) {
  AdsTestWorld t({{"ads.latency", 2}, {"ads.fill.rewarded", false}});
  t.network->SetDeliverEventsOnMainThread(true);
  // With game time stopped, the loads can finish only if latency is counted in real time.
  t.world.GetTime().SetTimeScale(0);
  std::vector<std::string> results;
  const auto record = [&](const char* what) {
    // The ad parameter is generic, so one recorder serves all three ad types. The error is read
    // only when there is no ad.
    return [&, what](auto ad, const AdError* error) {
      results.push_back(std::string(what) +
                        (ad ? ":ad" : ":error" + std::to_string(error->ErrorCode)));
    };
  };
  t.network->LoadInterstitialAd("unit", {}, record("interstitial"));
  t.network->LoadRewardedAd("unit", {}, record("rewarded"));
  t.network->LoadRewardedInterstitialAd("", {}, record("empty unit"));
  // 1.9 seconds is just short of the latency of 2, and the next 0.2 pass it. Failures wait as long
  // as fills do, and the answers come in the order of the requests.
  t.Run(1.9);
  EXPECT_TRUE(results.empty());
  t.Run(0.2);
  EXPECT_EQ(results,
            (std::vector<std::string>{"interstitial:ad", "rewarded:error3", "empty unit:error1"}));

  // The automation request overrides the settings from now on.
  t.network->SetFill(Kind::Rewarded, true);
  results.clear();
  t.network->LoadRewardedAd("unit", {}, record("rewarded"));
  t.Run(2.1);
  EXPECT_EQ(results, (std::vector<std::string>{"rewarded:ad"}));
}

// A negative latency becomes 0, text becomes the default and a huge number is cut to the maximum.
TEST(HouseAdNetwork, BadLatencySettingsFallBackToSafeValues) {
  for (const auto& [value, expected] :
       std::vector<std::pair<nlohmann::json, double>>{{-5, 0.0},
                                                      {"soon", HouseAdNetwork::kDefaultLatency},
                                                      {1e9, HouseAdNetwork::kMaxLatency}}) {
    AdsTestWorld t({{"ads.latency", value}});
    EXPECT_EQ(t.network->Latency(), expected) << value;
  }
}

TEST(HouseAdNetwork, InterstitialCountsDownInRealTimeAndClosesOnlyAfterThreeSeconds) {
  AdsTestWorld t;
  t.network->SetDeliverEventsOnMainThread(true);
  auto ad = LoadOne<InterstitialAd>(t, &AdsSdk::LoadInterstitialAd);
  ASSERT_TRUE(ad);
  EventLog log;
  log.Watch(*ad);
  t.world.GetTime().SetTimeScale(0);  // the game is paused: the countdown still runs
  ASSERT_TRUE(ad->CanShowAd());
  ad->Show();
  // The ad counts as used once it is on screen, not when it closes.
  EXPECT_FALSE(ad->CanShowAd());
  GameObject* overlay = t.Persistent("AdOverlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->ActiveSelf());
  EXPECT_EQ(overlay->FindChild("AdTitle")->GetComponent<Text>()->Value, "Advertisement");
  EXPECT_EQ(Countdown(t), "Close in 3");
  EXPECT_FALSE(CloseButton(t).Interactable);
  // 1.9 of the 3 seconds remain, and the countdown rounds up to 2.
  t.Run(1.1);
  EXPECT_EQ(Countdown(t), "Close in 2");
  EXPECT_EQ(log.Events, (std::vector<std::string>{"opened", "impression", "paid"}));
  // A click on a button that is not interactable must do nothing. The frame after it would bring
  // out a late close.
  CloseButton(t).Click();
  t.Run(0.05);
  EXPECT_TRUE(overlay->ActiveSelf());

  // The total is now 3.15 seconds, past the limit of 3.
  t.Run(2);
  EXPECT_TRUE(CloseButton(t).Interactable);
  EXPECT_EQ(t.world.GetTime().TimeScale(), 0);
  t.Run(30);
  EXPECT_TRUE(overlay->ActiveSelf());  // an interstitial waits for the player
  // The overlay hides within the click, while the closed event is looked for after the next frame.
  CloseButton(t).Click();
  EXPECT_FALSE(overlay->ActiveSelf());
  t.Run(0.05);
  EXPECT_EQ(log.Events.back(), "closed");

  ad->Show();  // shown once only
  t.Run(0.05);
  EXPECT_EQ(log.Events.back(), "failed:" + std::to_string(AdError::kAlreadyShown));
}

TEST(HouseAdNetwork, RewardedAdPaysAfterFiveSecondsThenCloses) {
  AdsTestWorld t;
  t.network->SetDeliverEventsOnMainThread(true);
  auto ad = LoadOne<RewardedAd>(t, &AdsSdk::LoadRewardedAd);
  ASSERT_TRUE(ad);
  EventLog log;
  log.Watch(*ad);
  int rewards = 0;
  ad->Show([&](const Reward&) {
    ++rewards;
    log.Events.push_back("reward");
  });
  EXPECT_EQ(Countdown(t), "Reward in 5");
  // A rewarded ad can be left at any moment, unlike an interstitial; leaving early costs the
  // reward.
  EXPECT_TRUE(CloseButton(t).Interactable);
  // Read after Show, so it is the value at which game time should stay frozen.
  const double gameTime = t.world.GetTime().GameTime();
  t.Run(4.9);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(t.world.GetTime().GameTime(), gameTime);  // game time stands still behind the ad
  EXPECT_EQ(t.world.GetTime().TimeScale(), 1);        // the game's own pause is not touched
  // The total reaches 5.1 seconds: the reward is paid and the overlay closes without a click.
  t.Run(0.2);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(t.Persistent("AdOverlay")->ActiveSelf());
  t.Run(0.5);
  // Half a second has run since the overlay went away. Asking for just 0.4 leaves room for frame
  // rounding.
  EXPECT_GT(t.world.GetTime().GameTime(), gameTime + 0.4);
  EXPECT_EQ(log.Events,
            (std::vector<std::string>{"opened", "impression", "paid", "reward", "closed"}));
}

TEST(HouseAdNetwork, RewardedAdClosedEarlyPaysNothing) {
  // The first pass closes the ad by a click after 2 seconds; the second sets the viewer's outcome
  // to "close" and clicks nothing.
  for (const bool byViewerSetting : {false, true}) {
    SCOPED_TRACE(byViewerSetting);
    AdsTestWorld t({{"ads.rewarded_outcome", byViewerSetting ? "close" : "reward"}});
    auto ad = LoadOne<RewardedInterstitialAd>(t, &AdsSdk::LoadRewardedInterstitialAd);
    ASSERT_TRUE(ad);
    EventLog log;
    log.Watch(*ad);
    int rewards = 0;
    ad->Show([&](const Reward&) { ++rewards; });
    t.Run(2);
    if (!byViewerSetting) CloseButton(t).Click();
    // This takes the total to 7 seconds, past the 5 at which an ad still running would have paid.
    t.Run(5);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(t.Persistent("AdOverlay")->ActiveSelf());
    EXPECT_EQ(log.Events.back(), "closed");
  }
}

TEST(HouseAdNetwork, OneFullScreenAdAtATimeAndNoEventsForADestroyedAd) {
  AdsTestWorld t;
  t.network->SetDeliverEventsOnMainThread(true);
  auto first = LoadOne<RewardedAd>(t, &AdsSdk::LoadRewardedAd);
  auto second = LoadOne<InterstitialAd>(t, &AdsSdk::LoadInterstitialAd);
  ASSERT_TRUE(first && second);
  EventLog firstLog, secondLog;
  firstLog.Watch(*first);
  secondLog.Watch(*second);
  int rewards = 0;
  first->Show([&](const Reward&) { ++rewards; });
  EXPECT_FALSE(second->CanShowAd());
  // Shown despite CanShowAd saying no. The failure must be the sole event, so the second ad never
  // reports opened.
  second->Show();
  t.Run(0.05);
  EXPECT_EQ(secondLog.Events,
            (std::vector<std::string>{"failed:" + std::to_string(AdError::kAnotherAdShowing)}));

  // The overlay must not depend on the ad object: it has to run on, pay and close after its owner
  // has let go.
  first.reset();  // the game drops the ad while it is on screen
  t.Run(6);
  EXPECT_EQ(rewards, 1);  // the viewer still watched it; only the ad's own events are gone
  EXPECT_FALSE(t.Persistent("AdOverlay")->ActiveSelf());
}

// The setting asks for 1 second but the 3-second minimum wins: the ad is still up at 2.9 seconds
// and gone at 3.1, with no click.
TEST(HouseAdNetwork, OptionalAutoCloseNeverClosesAnInterstitialBeforeItsThreeSeconds) {
  AdsTestWorld t({{"ads.interstitial_auto_close", 1}});
  auto ad = LoadOne<InterstitialAd>(t, &AdsSdk::LoadInterstitialAd);
  ad->Show();
  t.Run(2.9);
  EXPECT_TRUE(t.Persistent("AdOverlay")->ActiveSelf());
  t.Run(0.2);
  EXPECT_FALSE(t.Persistent("AdOverlay")->ActiveSelf());
}

TEST(HouseAdNetwork, InitialisationReportsReadyAndKeepsWhatItWasTold) {
  AdsTestWorld t;
  RequestConfiguration configuration{"G", RequestConfiguration::Tag::True,
                                     RequestConfiguration::Tag::False};
  t.network->SetRequestConfiguration(configuration);
  bool ready = false;
  // The status may be null, so it is tested before use. A missing "HouseAds" adapter makes at()
  // throw, which fails the test.
  t.network->Initialize([&](const InitializationStatus* status) {
    ready = status && status->Adapters.at("HouseAds").Ready;
  });
  t.Run(0.05);
  EXPECT_TRUE(ready);
  EXPECT_TRUE(t.network->IsInitialized());
  EXPECT_EQ(t.network->GetRequestConfiguration(), configuration);
}

}  // namespace
}  // namespace sb::testing
