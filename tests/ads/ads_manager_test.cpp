/*
 * Drives the ads manager through a test world whose ad network, store, settings and operating
 * system each test can steer. A test either takes a bare manager from Ads or one with a started
 * SDK from Initialized, then advances simulated time with Run and checks flags, panels and
 * recorded calls. The network's loadTimes are indexed 0 for interstitial, 1 for rewarded and 2 for
 * rewarded interstitial ads. Many run lengths sit just before or just after a deadline, so
 * changing a delay in the manager means changing them too.
 */
#include <gtest/gtest.h>

#include "platform/ads/ad_overlay.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/ads/ads_test_world.h"

namespace sb::testing {
namespace {

using Kind = HouseAdNetwork::Kind;

// The button must exist below the panel: a null panel is reported like a missing name, and the
// result is a reference taken from the object found.
Button& ButtonOf(GameObject* panel, const char* name) {
  GameObject* object = panel ? panel->FindDescendant(name) : nullptr;
  EXPECT_NE(object, nullptr) << name;
  return *object->GetComponent<Button>();
}

// --- creation ------------------------------------------------------------------------

TEST(AdsManagerCreation, FirstInstanceSurvivesScenesAndLaterCopiesDestroyThemselves) {
  AdsTestWorld t;
  // Scene One brings its own manager, so loading it while the first is alive creates the duplicate
  // that has to disappear.
  t.world.RegisterScene("One", [](World& w) {
    GameObject& copy = w.CreateObject("AdsManager");
    copy.AddComponent<AdsManager>();
  });
  t.world.RegisterScene("Two", [](World&) {});
  AdsManager& first = t.Ads();
  EXPECT_EQ(first.Object().Name(), "AdsManager");
  EXPECT_TRUE(t.os->NeverSleep());
  EXPECT_TRUE(t.network->DeliversEventsOnMainThread());

  ASSERT_TRUE(t.world.LoadSceneNow("One"));
  // A frame after each load gives the scene's objects the chance to wake and the copy to be
  // removed before anything is counted.
  t.world.Frame(0.01);
  ASSERT_TRUE(t.world.LoadSceneNow("Two"));
  t.world.Frame(0.01);
  EXPECT_EQ(AdsManager::Instance(t.world), &first);
  // Persistent and scene roots are both counted, because a surviving copy could sit in either
  // place.
  int managers = 0;
  for (const auto& root : t.world.PersistentRoots())
    managers += root->GetComponent<AdsManager>() != nullptr;
  for (const auto& root : t.world.SceneRoots())
    managers += root->GetComponent<AdsManager>() != nullptr;
  EXPECT_EQ(managers, 1);
  // The notices exist once, on the persistent canvas, hidden.
  GameObject& canvas = PersistentCanvas::Get(t.world);
  for (const char* name : {"AdMayAppearPanel", "UpdateGdprConsentError", "NoInternetPopup"}) {
    int count = 0;
    // Counts by name instead of looking one up, since a lookup would not reveal a second notice
    // left by the copy.
    for (int i = 0; i < canvas.ChildCount(); ++i) count += canvas.Child(i)->Name() == name;
    EXPECT_EQ(count, 1) << name;
    EXPECT_FALSE(canvas.FindChild(name)->ActiveSelf()) << name;
  }
}

// --- initialisation --------------------------------------------------------------------

class OpenConsentStatus : public ::testing::TestWithParam<ConsentStatus> {};

TEST_P(OpenConsentStatus, SetsThePartnerFlagsInOrderThenInitialisesAndLoadsEverything) {
  AdsTestWorld t;
  AdsManager& ads = t.Ads();
  // No time passes between this call and the next checks, so the flags and the request
  // configuration have to be set within the call itself.
  ads.SetupAndInitializeAds(GetParam());
  // Comparing the whole vector checks the order as well as the values.
  EXPECT_EQ(t.network->partnerCalls,
            (std::vector<std::string>{"consent=true", "doNotSell=false", "ageRestricted=false"}));
  const RequestConfiguration& c = t.network->GetRequestConfiguration();
  EXPECT_EQ(c.MaxAdContentRating, "MA");
  EXPECT_EQ(c.TagForChildDirectedTreatment, RequestConfiguration::Tag::False);
  EXPECT_EQ(c.TagForUnderAgeOfConsent, RequestConfiguration::Tag::False);
  EXPECT_FALSE(ads.IsAdSdkInitialized());  // only the completion report sets it

  t.Run(0.1);
  EXPECT_TRUE(ads.IsAdSdkInitialized());
  // Exactly one load per kind: start-up must not request the same ad twice.
  for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(t.network->loadTimes[kind].size(), 1u);
  EXPECT_TRUE(ads.HasInterstitialAd());
  EXPECT_TRUE(ads.HasRewardedAd());
  EXPECT_FALSE(ads.IsRewardedInterstitialAdNull());
  for (const BannerAd& slot : ads.bannerAd) {
    ASSERT_NE(slot.View(), nullptr);
    EXPECT_FALSE(slot.View()->IsVisible());  // loading never leaves a banner visible
  }
}

// Both statuses take the same route, which sets the partner flags without showing a form.
INSTANTIATE_TEST_SUITE_P(UnknownAndNotRequired, OpenConsentStatus,
                         ::testing::Values(ConsentStatus::Unknown, ConsentStatus::NotRequired));

TEST(SetupAndInitializeAds, ObtainedInitialisesWithoutPartnerFlags) {
  AdsTestWorld t;
  AdsManager& ads = t.Ads();
  ads.SetupAndInitializeAds(ConsentStatus::Obtained);
  t.Run(0.1);
  // With consent already obtained the partner flags are left untouched, while the content rating
  // is still set.
  EXPECT_TRUE(t.network->partnerCalls.empty());
  EXPECT_EQ(t.network->GetRequestConfiguration().MaxAdContentRating, "MA");
  EXPECT_TRUE(ads.IsAdSdkInitialized());
}

TEST(SetupAndInitializeAds, IgnoredOnceInitialisedAndForStatusesOutsideTheRange) {
  AdsTestWorld t;
  AdsManager& ads = t.Ads();
  // The casts make values that no enumerator has, one above and one below the range; neither may
  // reach the network.
  ads.SetupAndInitializeAds(static_cast<ConsentStatus>(7));
  ads.SetupAndInitializeAds(static_cast<ConsentStatus>(-1));
  t.Run(0.1);
  EXPECT_EQ(t.network->initializeCalls, 0);

  // Not blocked before the completion report...
  ads.SetupAndInitializeAds(ConsentStatus::NotRequired);
  // The first call has not been reported complete yet, so this one goes through as well and the
  // count becomes 2.
  ads.SetupAndInitializeAds(ConsentStatus::Obtained);
  EXPECT_EQ(t.network->initializeCalls, 2);
  t.Run(0.1);
  // ...but a no-op after it.
  ads.SetupAndInitializeAds(ConsentStatus::NotRequired);
  ads.SetupAndInitializeAds(ConsentStatus::Required);
  t.Run(0.1);
  EXPECT_EQ(t.network->initializeCalls, 2);
  // The three entries come from the one NotRequired call before completion. Obtained adds none,
  // and a later call getting through would have raised the count to six.
  EXPECT_EQ(t.network->partnerCalls.size(), 3u);
  // Required would normally open the form, so its absence shows that the status was ignored after
  // initialisation.
  EXPECT_FALSE(t.Persistent("ConsentForm"));
}

// --- consent ---------------------------------------------------------------------------

TEST(PlayerConsent, AgreedFormStoresTheRegionThenInitialises) {
  AdsTestWorld t({{"consent.region", "EEA"}});
  // Starts from "No" so that the change to "Yes" after the form is visible.
  t.store->SetString("IsUmpChecked", "No");
  AdsManager& ads = t.Ads();
  ads.SetupAndInitializeAds(ConsentStatus::Required);
  t.Run(0.1);
  GameObject* form = t.Persistent("ConsentForm");
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->ActiveSelf());
  // Time has passed and the form is open, yet the SDK is not started: it waits for the player's
  // answer.
  EXPECT_FALSE(ads.IsAdSdkInitialized());

  ButtonOf(form, "ConsentAcceptButton").Click();
  t.Run(0.1);
  EXPECT_FALSE(form->ActiveSelf());
  EXPECT_EQ(t.store->GetString("IsUmpChecked"), "Yes");
  EXPECT_EQ(t.store->GetString("PlayerRegion"), "EEA");
  EXPECT_TRUE(ads.IsAdSdkInitialized());
  // Consent given through the form follows the same route as Obtained, without partner flags.
  EXPECT_TRUE(t.network->partnerCalls.empty());
}

class ConsentFailure : public ::testing::TestWithParam<const char*> {};

TEST_P(ConsentFailure, ShowsTheErrorForThreeSecondsAndStillInitialises) {
  // The parameter names the setting that makes one step fail, either the consent update or the
  // form.
  AdsTestWorld t({{"consent.region", "EEA"}, {GetParam(), true}});
  t.store->SetString("IsUmpChecked", "No");
  AdsManager& ads = t.Ads();
  ads.SetupAndInitializeAds(ConsentStatus::Required);
  t.Run(0.2);
  GameObject* error = t.Persistent("UpdateGdprConsentError");
  EXPECT_TRUE(error->ActiveSelf());
  // A consent failure must not leave the player without ads: the SDK starts while the error is
  // still showing.
  EXPECT_TRUE(ads.IsAdSdkInitialized());
  EXPECT_EQ(t.network->GetRequestConfiguration().MaxAdContentRating, "MA");
  // Neither the check mark nor the region is stored when consent fails.
  EXPECT_EQ(t.store->GetString("IsUmpChecked"), "No");
  EXPECT_FALSE(t.store->HasKey("PlayerRegion"));
  // The error appeared somewhere in the first 0.2 s. At 2.9 s it must still show, and at 3.3 s,
  // after the next run, its three seconds are over.
  t.Run(2.7);
  EXPECT_TRUE(error->ActiveSelf());
  t.Run(0.4);
  EXPECT_FALSE(error->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(UpdateAndForm, ConsentFailure,
                         ::testing::Values("consent.fail_update", "consent.fail_form"));

TEST(PlayerConsent, PrivacyOptionsShowTheFormOrTheError) {
  AdsTestWorld t({{"consent.region", "EEA"}});
  // Saved before the manager is created, so the consent service finds an earlier consent and can
  // offer the privacy options.
  t.store->SetInt(BuiltInConsentService::kStatusKey, static_cast<int>(ConsentStatus::Obtained));
  AdsManager& ads = t.Ads();
  ads.UpdateGdprConset();
  t.Run(0.1);
  ASSERT_NE(t.Persistent("PrivacyOptionsForm"), nullptr);
  EXPECT_TRUE(t.Persistent("PrivacyOptionsForm")->ActiveSelf());
  EXPECT_FALSE(t.Persistent("UpdateGdprConsentError")->ActiveSelf());
  // Closes the first form, so that the second request starts from a clean state with the failure
  // switched on.
  ButtonOf(t.Persistent("PrivacyOptionsForm"), "ConsentDeclineButton").Click();
  t.Run(0.1);

  t.settings->Set("consent.fail_form", true);
  ads.UpdateGdprConset();
  t.Run(0.1);
  EXPECT_TRUE(t.Persistent("UpdateGdprConsentError")->ActiveSelf());
}

TEST(PrivacyPolicy, OpensTheConfiguredAddress) {
  AdsTestWorld t;
  t.Ads().ShowPrivacyPolicy();
  // The full list is compared, so opening the page twice would fail too.
  EXPECT_EQ(t.os->OpenedUrls(), (std::vector<std::string>{"https://example.com/privacy"}));
}

// --- network ---------------------------------------------------------------------------

TEST(NetworkWait, OfflinePausesBehindThePopupUntilTheConnectionReturns) {
  AdsTestWorld t;
  AdsManager& ads = t.Ads();
  t.os->SetReachable(false);
  ads.CheckInternet();
  GameObject* popup = t.Persistent("NoInternetPopup");
  // Pause and popup are checked without running any time, so CheckInternet has to apply them at
  // once.
  EXPECT_EQ(t.world.GetTime().TimeScale(), 0);
  EXPECT_TRUE(popup->ActiveSelf());
  EXPECT_FALSE(ads.MoveOnAfterNet());
  // Three seconds cover several connection tests; none of them may end the wait while the device
  // is offline.
  t.Run(3);
  EXPECT_EQ(t.world.GetTime().TimeScale(), 0);
  EXPECT_TRUE(popup->ActiveSelf());

  t.os->SetReachable(true);
  t.Run(1.05);  // tested again within a second of real time, although the game is paused
  EXPECT_EQ(t.world.GetTime().TimeScale(), 1);
  EXPECT_FALSE(popup->ActiveSelf());
  EXPECT_TRUE(ads.MoveOnAfterNet());
}

// The device goes offline while a full-screen ad is up: closing the ad must not undo the network
// wait's pause, and the game must not run behind the ad either.
TEST(NetworkWait, AnAdClosedWhileOfflineLeavesTheGamePausedBehindThePopup) {
  AdsTestWorld t;
  AdsManager& ads = t.Initialized();
  ASSERT_TRUE(ads.HasInterstitialAd());
  ads.ShowInterstitial();
  // The notice shows for one second before the ad opens, and 1.05 s lands just after that.
  t.Run(1.05);
  ASSERT_NE(t.network->ShowingOverlay(), nullptr);
  // Taken while the ad is up; any later difference means the game ran behind the ad or the popup.
  const double shown = t.world.GetTime().GameTime();
  t.os->SetReachable(false);
  ads.CheckInternet();
  // Also brings the ad past the 3 s before which its close button refuses clicks.
  t.Run(3);
  EXPECT_EQ(t.world.GetTime().GameTime(), shown);
  ButtonOf(t.Persistent("AdOverlay"), "AdCloseButton").Click();
  t.Run(2);
  EXPECT_EQ(t.world.GetTime().TimeScale(), 0) << "closing the ad undid the network wait";
  // Two seconds after the ad closed, game time has still not moved, because the network wait holds
  // the scale at 0.
  EXPECT_EQ(t.world.GetTime().GameTime(), shown);
  EXPECT_TRUE(t.Persistent("NoInternetPopup")->ActiveSelf());
  t.os->SetReachable(true);
  t.Run(1.1);
  EXPECT_EQ(t.world.GetTime().TimeScale(), 1);
  t.Run(0.5);
  // Half a second at normal scale must add at least most of itself; the 0.4 leaves room for frame
  // steps.
  EXPECT_GT(t.world.GetTime().GameTime(), shown + 0.4);
}

TEST(NetworkWait, ConnectedSetsTheTimeScaleToOneAtOnce) {
  AdsTestWorld t;
  // Starts from a stopped game, so the change to 1 can only come from the check.
  t.world.GetTime().SetTimeScale(0);
  t.Ads().CheckInternet();
  EXPECT_EQ(t.world.GetTime().TimeScale(), 1);
  EXPECT_TRUE(t.Ads().IsInternetConnected());
}

TEST(NetworkWait, StatusCheckShowsThePopupWithoutPausing) {
  AdsTestWorld t;
  AdsManager& ads = t.Ads();
  ads.CheckInternetStatus();  // connected: nothing to do
  EXPECT_FALSE(ads.IsInvoking("WaitForInternet"));

  t.os->SetReachable(false);
  ads.CheckInternetStatus();
  GameObject* popup = t.Persistent("NoInternetPopup");
  EXPECT_TRUE(popup->ActiveSelf());
  // Unlike CheckInternet, this check leaves the game running behind the popup.
  EXPECT_EQ(t.world.GetTime().TimeScale(), 1);
  t.Run(2);
  EXPECT_TRUE(popup->ActiveSelf());
  t.os->SetReachable(true);
  // The test at 1 s found no connection, so the next comes at 5 s. This run ends at 6.1 s and
  // includes it.
  t.Run(4.1);  // the repeat comes 1 s after the start and then every 4 s
  EXPECT_FALSE(popup->ActiveSelf());
  // Once connected, the repeating test has to cancel itself.
  EXPECT_FALSE(ads.IsInvoking("WaitForInternet"));
  EXPECT_EQ(t.world.GetTime().TimeScale(), 1);
}

// --- back-off ----------------------------------------------------------------------------

TEST(ReloadBackOff, DoublesFromTwoToSixtyFourSecondsAndStartsOverAfterASuccess) {
  AdsTestWorld t({{"ads.fill.interstitial", false}});
  AdsManager& ads = t.Initialized();
  const double dt = 0.05;
  // The seven waits add up to 190 s, and one more second absorbs delays. With the start-up load
  // that makes at least eight loads.
  t.Run(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1, dt);
  // A reference, so the loads of the later runs in this test appear in it too.
  const auto& times = t.network->loadTimes[0];
  ASSERT_GE(times.size(), 8u);
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  // The wait stops doubling at 64, hence the repeated last value. Three frames of tolerance cover
  // the answer's latency and the rounding to frames.
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(times[i + 1] - times[i], expected[i], 3 * dt) << i;
  EXPECT_EQ(ads.ReloadInterstitialAdAttempts(), static_cast<int>(times.size()));  // all failed
  EXPECT_FALSE(ads.HasInterstitialAd());

  t.network->SetFill(Kind::Interstitial, true);
  // No wait is longer than 64 s, so a run of that length contains the next retry, which now
  // succeeds.
  t.Run(64, dt);
  EXPECT_TRUE(ads.HasInterstitialAd());
  EXPECT_EQ(ads.ReloadInterstitialAdAttempts(), 0);

  t.network->SetFill(Kind::Interstitial, false);
  ads.LoadInterstitialAd();
  // Taken after the manual load, so times[n - 1] is that load and times[n] will be its first
  // retry.
  const std::size_t n = times.size();
  t.Run(3, dt);
  ASSERT_EQ(times.size(), n + 1);
  // A gap of 2 s instead of 64 shows that the success reset the count. The following wait of 4 s
  // would end at about 6 s, outside the 3 s run.
  EXPECT_NEAR(times[n] - times[n - 1], 2, 3 * dt);
}

TEST(ReloadBackOff, EachKindCountsItsOwnFailures) {
  AdsTestWorld t({{"ads.fill.interstitial", false},
                  {"ads.fill.rewarded", false},
                  {"ads.fill.rewarded_interstitial", false}});
  AdsManager& ads = t.Initialized();
  // Loads happen at about 0, 2 and 6 s, so by 6.5 s each kind has failed three times.
  t.Run(2 + 4 + 0.5);
  EXPECT_EQ(ads.ReloadInterstitialAdAttempts(), 3);
  EXPECT_EQ(ads.ReloadRewardedAdAttempts(), 3);
  EXPECT_EQ(ads.ReloadRewardedInterstitialAdAttempts(), 3);

  t.network->SetFill(Kind::Rewarded, true);
  // After the third failure the wait is 8 s, so the fourth load comes at about 14 s and this run
  // reaches 15 s. Only the rewarded kind succeeds and returns to 0.
  t.Run(8.5);
  EXPECT_EQ(ads.ReloadRewardedAdAttempts(), 0);
  EXPECT_TRUE(ads.HasRewardedAd());
  EXPECT_EQ(ads.ReloadInterstitialAdAttempts(), 4);
  EXPECT_EQ(ads.ReloadRewardedInterstitialAdAttempts(), 4);
}

TEST(ReloadBackOff, RetriesCountGameTimeAndWaitWhilePaused) {
  AdsTestWorld t({{"ads.fill.interstitial", false}});
  t.Initialized();
  t.world.GetTime().SetTimeScale(0);
  // Ten seconds of real time would cover the waits of 2 s and 4 s, so an unchanged load count
  // proves that the retry follows game time.
  t.Run(10);
  EXPECT_EQ(t.network->loadTimes[0].size(), 1u);
  t.world.GetTime().SetTimeScale(1);
  // Just over the first wait of 2 s, enough for one retry but not for a second.
  t.Run(2.2);
  EXPECT_EQ(t.network->loadTimes[0].size(), 2u);
}

// --- the interstitial gate ---------------------------------------------------------------

class InterstitialGate : public ::testing::TestWithParam<double> {};

TEST_P(InterstitialGate, WithoutAnAdReleasesTheCallerAfterOneSecondOfRealTime) {
  AdsTestWorld t({{"ads.fill.interstitial", false}});
  AdsManager& ads = t.Initialized();
  // With a scale of 0, game time stands still, so the release below can only come from a real-time
  // clock.
  t.world.GetTime().SetTimeScale(GetParam());
  const std::size_t loads = t.network->loadTimes[0].size();
  ads.ShowInterstitial();
  GameObject* notice = t.Persistent("AdMayAppearPanel");
  EXPECT_TRUE(notice->ActiveSelf());
  EXPECT_FALSE(ads.MoveOnAfterAd());
  // The two runs bracket the one-second limit: still held at 0.9 s, released by 1.05 s.
  t.Run(0.9);
  EXPECT_TRUE(notice->ActiveSelf());
  EXPECT_FALSE(ads.MoveOnAfterAd());
  t.Run(0.15);
  EXPECT_FALSE(notice->ActiveSelf());
  EXPECT_TRUE(ads.MoveOnAfterAd());
  // A gate that finds no ad asks for a new one, exactly once.
  EXPECT_EQ(t.network->loadTimes[0].size(), loads + 1);
}

TEST_P(InterstitialGate, WithAnAdHoldsTheCallerUntilTheAdIsClosed) {
  AdsTestWorld t;
  AdsManager& ads = t.Initialized();
  ASSERT_TRUE(ads.HasInterstitialAd());
  t.world.GetTime().SetTimeScale(GetParam());
  ads.ShowInterstitial();
  t.Run(1.05);
  AdOverlay* overlay = t.network->ShowingOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(ads.MoveOnAfterAd());
  // The ad stops the game through the application pause, separately from the time scale, so it
  // works in both parameter cases.
  EXPECT_TRUE(t.world.GetTime().IsApplicationPaused());  // the ad holds the game

  // A second caller while the ad is up does not release anyone early.
  ads.ShowInterstitial();
  // Long enough for the second caller's own one-second notice to run out, which must not release
  // the first caller.
  t.Run(1.1);
  EXPECT_FALSE(ads.MoveOnAfterAd());
  Button& close = ButtonOf(t.Persistent("AdOverlay"), "AdCloseButton");
  EXPECT_TRUE(close.IsBoundTo("CloseAd"));
  close.Click();  // before 3 s: refused
  t.Run(0.1);
  EXPECT_TRUE(overlay->IsOpen());

  // The ad opened at about 1 s, so the refused click came roughly 1.15 s into it. This run brings
  // it to about 3.15 s, past the limit.
  t.Run(1.9);
  close.Click();
  t.Run(0.1);
  EXPECT_FALSE(overlay->IsOpen());
  EXPECT_TRUE(ads.MoveOnAfterAd());
  EXPECT_FALSE(t.Persistent("AdMayAppearPanel")->ActiveSelf());
  // The scale from before the ad is kept. A game that was already stopped must not start running
  // because an ad closed.
  EXPECT_EQ(t.world.GetTime().TimeScale(), GetParam());
  EXPECT_FALSE(t.world.GetTime().IsApplicationPaused());
  t.Run(0.1);
  EXPECT_TRUE(ads.HasInterstitialAd());  // the next one is loaded
}

INSTANTIATE_TEST_SUITE_P(RunningAndPaused, InterstitialGate, ::testing::Values(1.0, 0.0));

// --- rewarded ads and the dispatch --------------------------------------------------------

struct RewardCase {
  // Written to RewardedAdFor before the ad is shown; it selects the recipient and names the
  // analytics event.
  const char* Id;
  // Selects the show call and thus the load list to watch: true for index 2, false for index 1.
  bool RewardedInterstitial;
  const char* Recipient;  // null: nobody is called
};

TEST(RewardDispatch, EarnedRewardCallsItsRecipientAndLogsTheEvent) {
  const RewardCase cases[] = {
      {"FreeCoinsRV", false, "MainMenu.GiveRewardAfterRewardedVideoAd"},
      {"FreeCoinsRI", true, "MainMenu.GiveRewardAfterRewardedInterAd"},
      {"ExtraTimeReward", true, "PlaySceneUI.GiveExtraSecondsReward"},
      {"TryBus", false, "MainMenu.UnlockBusAfterAd"},
      {"UnlockMode", false, "MainMenu.UnlockModeAfterAd"},
      {"CoinsMultiplierReward", false, "PlaySceneUI.GiveRewardOfCoinsMultiplier"},
      {"CoinsMultiplierRewardTutorial", false, "Tutorial.GiveRewardOfCoinsMultiplier"},
      {"AutoPark", false, "PlaySceneUI.AutoParkAfterRewarded"},
      {"SkipTutorial", false, "Tutorial.OnNextButtonClick"},
      {"None", false, nullptr},
      {"freecoinsrv", false, nullptr},  // compared exactly
  };
  AdsTestWorld t;
  // The flags stand for the main menu, the play scene and the tutorial, in that order.
  t.AddRecipients(true, true, true);
  t.EnableAnalytics();
  AdsManager& ads = t.Initialized();
  // Grows across the cases, so each comparison also proves that no earlier ad logged a second
  // event.
  std::vector<std::string> events;
  for (const RewardCase& c : cases) {
    SCOPED_TRACE(c.Id);
    t.calls.clear();
    ads.RewardedAdFor = c.Id;
    if (c.RewardedInterstitial) {
      ads.ShowRewardedInterstitialAd();
    } else {
      ads.ShowRewardedVideoAd();
    }
    // The reward falls at about 5 s: nothing may be paid at 4.8 s, and the call must have come by
    // 5.2 s.
    t.Run(4.8);
    EXPECT_TRUE(t.calls.empty());  // not before the ad was watched to the end
    t.Run(0.4);
    EXPECT_EQ(t.calls, c.Recipient ? CallLog{c.Recipient} : CallLog{});
    // The event is logged for every identifier in the table, including the two that pay nobody.
    events.push_back(std::string("rewarded_for_") + c.Id);
    EXPECT_EQ(t.analyticsSdk->SentEvents(), events);
    // The identifier is not cleared after the payment, so a caller must set it anew before the
    // next ad.
    EXPECT_EQ(ads.RewardedAdFor, c.Id);
  }
}

TEST(RewardDispatch, RewardForASceneLeftDuringTheAdIsDroppedButLogged) {
  AdsTestWorld t;
  t.AddRecipients(false, true, false);
  t.EnableAnalytics();
  AdsManager& ads = t.Initialized();
  ads.RewardedAdFor = "ExtraTimeReward";
  ads.ShowRewardedInterstitialAd();
  t.Run(2);
  // Removes the recipient two seconds into the ad. The next run ends at 5.5 s, after the reward,
  // when no pointer to the destroyed component may be used.
  t.world.Destroy(*t.world.FindObject("PlaySceneUI"));
  t.Run(3.5);
  EXPECT_TRUE(t.calls.empty());
  EXPECT_EQ(t.analyticsSdk->SentEvents(),
            (std::vector<std::string>{"rewarded_for_ExtraTimeReward"}));
}

TEST(RewardDispatch, OnlyFreeCoinsAndExtraTimeHearThatNoAdCouldBeShown) {
  const RewardCase cases[] = {
      {"FreeCoinsRV", false, "MainMenu.NoAdAvailable"},
      {"ExtraTimeReward", true, "PlaySceneUI.OnSkipRewardedInterClick"},
      {"TryBus", false, nullptr},
      {"FreeCoinsRI", true, nullptr},
      {"SkipTutorial", false, nullptr},
      {"None", false, nullptr},
  };
  // Neither rewarded kind can be filled, so each show call below finds no ad.
  AdsTestWorld t({{"ads.fill.rewarded", false}, {"ads.fill.rewarded_interstitial", false}});
  t.AddRecipients(true, true, true);
  t.EnableAnalytics();
  AdsManager& ads = t.Initialized();
  for (const RewardCase& c : cases) {
    SCOPED_TRACE(c.Id);
    t.calls.clear();
    const auto& loads = t.network->loadTimes[c.RewardedInterstitial ? 2 : 1];
    // Counted before the show call, because the loads list is a reference and earlier cases have
    // already added to it.
    const std::size_t before = loads.size();
    ads.RewardedAdFor = c.Id;
    if (c.RewardedInterstitial) {
      ads.ShowRewardedInterstitialAd();
    } else {
      ads.ShowRewardedVideoAd();
    }
    // No time is run before this check, so the report has to arrive within the show call.
    EXPECT_EQ(t.calls, c.Recipient ? CallLog{c.Recipient} : CallLog{});
    EXPECT_EQ(loads.size(), before + 1);  // a new load starts
  }
  EXPECT_TRUE(t.analyticsSdk->SentEvents().empty());
}

// A loaded ad that is refused the screen when shown is as good as none: the caller hears that no
// ad could be shown, and a new one is loaded.
TEST(RewardDispatch, ARewardedAdThatFailsToShowReportsTheFailure) {
  const RewardCase cases[] = {
      {"FreeCoinsRV", false, "MainMenu.NoAdAvailable"},
      {"ExtraTimeReward", true, "PlaySceneUI.OnSkipRewardedInterClick"},
  };
  for (const RewardCase& c : cases) {
    SCOPED_TRACE(c.Id);
    // A fresh world for each case keeps the calls and load counts of one from affecting the other.
    AdsTestWorld t;
    t.AddRecipients(true, true, false);
    t.network->RefuseRewardedShows = true;
    AdsManager& ads = t.Initialized();
    // Makes sure an ad really is loaded; otherwise the test would only repeat the case of having
    // none.
    ASSERT_TRUE(c.RewardedInterstitial ? ads.HasRewardedInterstitialAd() : ads.HasRewardedAd());
    const auto& loads = t.network->loadTimes[c.RewardedInterstitial ? 2 : 1];
    const std::size_t before = loads.size();
    ads.RewardedAdFor = c.Id;
    if (c.RewardedInterstitial) {
      ads.ShowRewardedInterstitialAd();
    } else {
      ads.ShowRewardedVideoAd();
    }
    // A refused show is reported by the network, so a few frames are allowed before the result is
    // checked, unlike when no ad is held.
    t.Run(0.2);
    EXPECT_EQ(t.calls, CallLog{c.Recipient});
    EXPECT_EQ(loads.size(), before + 1);
  }
}

TEST(ReloadBackOff, OnlyTheLatestLoadOfAKindCounts) {
  AdsTestWorld t({{"ads.fill.rewarded", false}});
  AdsManager& ads = t.Initialized();
  ASSERT_FALSE(ads.HasRewardedAd());
  t.network->SetFill(HouseAdNetwork::Kind::Rewarded, true);
  // Read by the load that the next call starts. The setting is lowered again before the second
  // load, so the answers arrive in reverse order.
  t.settings->Set("ads.latency", 2);
  ads.ShowRewardedVideoAd();  // none: a load starts, and answers slowly
  t.settings->Set("ads.latency", 0.1);
  // A different unit identifier marks the second load, so the held ad shows which load it came
  // from.
  ads.RewardedAdId = "rewarded-2";
  ads.ShowRewardedVideoAd();  // still none: a newer load starts, and answers quickly
  // Enough for the 0.1 s answer but well short of the 2 s one.
  t.Run(0.3);
  ASSERT_NE(ads.HeldRewardedAd(), nullptr);
  EXPECT_EQ(ads.HeldRewardedAd()->AdUnitId(), "rewarded-2");
  t.Run(2.5);  // the older load answers now
  ASSERT_NE(ads.HeldRewardedAd(), nullptr);
  EXPECT_EQ(ads.HeldRewardedAd()->AdUnitId(), "rewarded-2") << "an older load replaced the ad";
}

TEST(RewardDispatch, MissingFailureRecipientsAreSkipped) {
  AdsTestWorld t({{"ads.fill.rewarded", false}, {"ads.fill.rewarded_interstitial", false}});
  AdsManager& ads = t.Initialized();
  // This identifier and the next one do have a recipient for failures, but none was registered in
  // this world. The show calls must cope with a lookup that finds nobody.
  ads.RewardedAdFor = "FreeCoinsRV";
  ads.ShowRewardedVideoAd();
  ads.RewardedAdFor = "ExtraTimeReward";
  ads.ShowRewardedInterstitialAd();
  EXPECT_TRUE(t.calls.empty());
}

TEST(RewardDispatch, AdClosedBeforeItsRewardPaysNothing) {
  // Makes each rewarded ad close itself before its reward is earned.
  AdsTestWorld t({{"ads.rewarded_outcome", "close"}});
  t.AddRecipients(true, true, true);
  t.EnableAnalytics();
  AdsManager& ads = t.Initialized();
  for (const char* id : {"TryBus", "FreeCoinsRV"}) {
    SCOPED_TRACE(id);
    const std::size_t before = t.network->loadTimes[1].size();
    ads.RewardedAdFor = id;
    ads.ShowRewardedVideoAd();
    // Runs past the 5 s at which a fully watched ad would have paid.
    t.Run(6);
    EXPECT_TRUE(t.calls.empty());
    // Closing early uses up the ad like watching it does, so one replacement is loaded and is
    // ready for the next identifier.
    EXPECT_EQ(t.network->loadTimes[1].size(), before + 1);
    EXPECT_TRUE(ads.HasRewardedAd());
  }
  EXPECT_TRUE(t.analyticsSdk->SentEvents().empty());
}

TEST(RewardDispatch, ExtraTimeAdClosedEarlyEndsTheLevelAsTimeUp) {
  AdsTestWorld t;
  t.AddRecipients(true, true, true);
  t.EnableAnalytics();
  AdsManager& ads = t.Initialized();
  t.world.GetTime().SetTimeScale(0);  // the extra-time offer has stopped the level

  ads.RewardedAdFor = "ExtraTimeReward";
  ads.ShowRewardedInterstitialAd();
  t.Run(2);
  // Two seconds in, well before the reward at about 5 s, so this counts as closing early.
  ButtonOf(t.Persistent("AdOverlay"), "AdCloseButton").Click();
  t.Run(0.1);
  // For extra time an early close is answered like a declined offer; otherwise the stopped level
  // would wait for an answer that never comes.
  EXPECT_EQ(t.calls, CallLog{"PlaySceneUI.OnSkipRewardedInterClick"});

  // Any other identifier closed early stays without a call.
  t.calls.clear();
  // Same kind of ad and same early close, so the identifier alone makes the difference.
  ads.RewardedAdFor = "FreeCoinsRI";
  ads.ShowRewardedInterstitialAd();
  t.Run(2);
  ButtonOf(t.Persistent("AdOverlay"), "AdCloseButton").Click();
  t.Run(0.1);
  EXPECT_TRUE(t.calls.empty());
  EXPECT_TRUE(t.analyticsSdk->SentEvents().empty());
}

// --- banners ------------------------------------------------------------------------------

TEST(Banners, IndexesOutsideTheSlotsDoNothingAndHidingNeverCreates) {
  AdsTestWorld t;
  AdsManager& ads = t.Ads();
  // Three slots make 0 to 2 the valid indexes, so 3 and -1 lie just outside.
  ASSERT_EQ(ads.bannerAd.size(), 3u);
  ads.ShowBanner(3);
  ads.ShowBanner(-1);
  // These slots are valid but have no view yet; hiding must leave them that way.
  ads.HideBanner(1);
  ads.HideBigBanner();
  ads.DestroyBanner(9);
  for (const BannerAd& slot : ads.bannerAd) EXPECT_EQ(slot.View(), nullptr);
  GameObject& canvas = PersistentCanvas::Get(t.world);
  for (int i = 0; i < canvas.ChildCount(); ++i) {
    // Here rfind gives 0 only for a name that starts with "Banner", so no banner object may exist
    // on the canvas.
    EXPECT_NE(canvas.Child(i)->Name().rfind("Banner", 0), 0u) << canvas.Child(i)->Name();
  }

  // Without slots even index 0 is out of range, and all three calls have to return quietly.
  ads.bannerAd.clear();
  ads.ShowBanner(0);
  ads.HideBanner(0);
  ads.DestroyBanner(0);
}

TEST(Banners, ABannerShownBeforeTheSdkIsReadyStaysShownWhenTheSlotsLoad) {
  AdsTestWorld t;
  AdsManager& ads = t.Ads();
  // The big banner uses slot 2 and the top-left one slot 1, both requested before the SDK has
  // started.
  ads.ShowBigBanner();
  ads.ShowBannerOnTopLeft();
  ads.HideBannerOnTopLeft();
  t.Initialized();
  ASSERT_NE(ads.bannerAd[2].View(), nullptr);
  EXPECT_TRUE(ads.bannerAd[2].View()->IsVisible()) << "the start-up load hid the big banner";
  // Shown and then hidden before the start, so the last request counts. Slot 0 below was never
  // requested and stays hidden as well.
  EXPECT_FALSE(ads.bannerAd[1].View()->IsVisible());
  EXPECT_FALSE(ads.bannerAd[0].View()->IsVisible());
}

TEST(Banners, ShowHideAndDestroyASlot) {
  AdsTestWorld t;
  AdsManager& ads = t.Ads();
  ads.ShowBannerOnTopRight();
  BannerView* view = ads.bannerAd[0].View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsVisible());
  EXPECT_EQ(view->AdUnitId(), "banner-1");
  GameObject* banner = t.Persistent("BannerTopRight");
  ASSERT_NE(banner, nullptr);
  // Measured in canvas coordinates, so its upper corner can be compared directly with the
  // reference resolution.
  const Rect rect = banner->GetComponent<RectTransform>()->CanvasRect();
  EXPECT_EQ(rect.Max, Canvas::kReferenceResolution);  // in the top-right corner
  EXPECT_EQ(rect.Size(), (Vector2{640, 100}));        // 320 × 50 at two canvas pixels a unit
  t.Run(0.1);
  EXPECT_TRUE(view->IsLoaded());
  EXPECT_EQ(banner->GetComponent<Image>()->Picture->Label, "Ad 320x50");
  // The banner's image must not take part in hit tests, or it would catch taps meant for the
  // interface.
  EXPECT_FALSE(banner->GetComponent<Image>()->RaycastTarget);

  ads.HideBannerOnTopRight();
  // Hiding only deactivates the object; the view stays until the slot is destroyed.
  EXPECT_FALSE(banner->ActiveSelf());
  ads.DestroyBanner(0);
  EXPECT_EQ(ads.bannerAd[0].View(), nullptr);
  // The slot forgets its view at once, but the object leaves the canvas only after time has run.
  t.Run(0.05);
  EXPECT_EQ(t.Persistent("BannerTopRight"), nullptr);
  ads.ShowBannerOnTopRight();  // starts afresh
  ASSERT_NE(ads.bannerAd[0].View(), nullptr);
  EXPECT_TRUE(ads.bannerAd[0].View()->IsVisible());
}

TEST(Banners, PositionsTranslateToAnchorsAndUnknownOnesAnchorTopRight) {
  using P = BannerAd::BannerPositions;
  // The numbers are the stored enumerator values, so this table also fixes their order. 7 and -1
  // have no enumerator and fall back to the top-right corner.
  const std::pair<int, AdPosition> table[] = {
      {0, AdPosition::Top},    {1, AdPosition::TopRight},    {2, AdPosition::TopLeft},
      {3, AdPosition::Bottom}, {4, AdPosition::BottomRight}, {5, AdPosition::BottomLeft},
      {6, AdPosition::Center}, {7, AdPosition::TopRight},    {-1, AdPosition::TopRight},
  };
  for (const auto& [value, anchor] : table) {
    EXPECT_EQ(BannerAd::ToAdPosition(static_cast<P>(value)), anchor) << value;
  }
}

TEST(Banners, SizesTranslateToAdSizesAndUnknownOnesAreStandard) {
  using S = BannerAd::BannerSizes;
  AdsTestWorld t;
  const AdsSdk& sdk = *t.network;
  EXPECT_EQ(BannerAd::ToAdSize(S::Standard_320x50, sdk), AdSize::Banner());
  EXPECT_EQ(BannerAd::ToAdSize(S::Large_320x100, sdk), AdSize::Custom(320, 100));
  EXPECT_EQ(BannerAd::ToAdSize(S::MediumRectangle_300x250, sdk), AdSize::MediumRectangle());
  // 4 lies just past the last size and -3 below the first; both fall back to the standard banner.
  EXPECT_EQ(BannerAd::ToAdSize(static_cast<S>(4), sdk), AdSize::Banner());
  EXPECT_EQ(BannerAd::ToAdSize(static_cast<S>(-3), sdk), AdSize::Banner());
  // The adaptive size depends on the screen, which is why the conversion needs the SDK. Its width
  // is the full screen width and its height must lie between 50 and 90.
  const AdSize adaptive = BannerAd::ToAdSize(S::Adaptive_AutoWidthHeight, sdk);
  EXPECT_EQ(adaptive.Type, AdSize::Kind::AnchoredAdaptive);
  EXPECT_EQ(adaptive.Width, sdk.ScreenWidth());
  EXPECT_GE(adaptive.Height, 50);
  EXPECT_LE(adaptive.Height, 90);
}

}  // namespace
}  // namespace sb::testing
