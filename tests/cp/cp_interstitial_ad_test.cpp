/*
 * Drives the full-screen ad through its cycle: picture loading, ready, shown with a countdown,
 * then closed or tapped, and loading again. The scene wires a panel by hand and gives the manager
 * a feed with one full-screen entry, so each new choice is that same entry. Time moves only
 * through Seconds, with the time scale at zero, which makes any wait on scaled time hang and fail
 * the test. Each test lets the picture load before it expects ShowAd to do anything.
 */
#include "services/cp_interstitial_ad.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/cp/cp_test_world.h"

namespace sb {
namespace {

using test::Ad;

// The full-screen panel of the menu, with a manager whose feed has one full-screen entry.
struct InterstitialScene {
  test::CpTestWorld t;
  CPInterstitialAd* ad = nullptr;
  GameObject* holder = nullptr;
  GameObject* closeIcon = nullptr;
  GameObject* countdown = nullptr;
  Button* picture = nullptr;
  Button* close = nullptr;
  Image* background = nullptr;

  InterstitialScene() {
    {
      World::BuildScope scope(t.world);
      GameObject& panel = t.world.CreateObject("CPInterstitial");
      background = &panel.AddComponent<Image>();
      holder = &t.world.CreateObject("AdHolder", &panel);
      GameObject& image = t.world.CreateObject("AdImage", holder);
      picture = &image.AddComponent<Button>();
      GameObject& closeButton = t.world.CreateObject("AdCloseBtn", holder);
      close = &closeButton.AddComponent<Button>();
      closeIcon = &t.world.CreateObject("CloseIcon", &closeButton);
      countdown = &t.world.CreateObject("CountdownText", holder);
      countdown->AddComponent<Text>();
      ad = &panel.AddComponent<CPInterstitialAd>();
      ad->BgImage = background;
      ad->AdHolder = holder;
      // The Image goes on the object that already carries the picture's Button, so what is seen
      // and what is tapped are one object.
      ad->AdImage = &image.AddComponent<Image>();
      ad->AdBtn = picture;
      ad->AdCloseBtn = close;
      ad->CloseIcon = closeIcon;
      ad->CountdownText = countdown;
    }
    t.ServePicture("https://img.test/d.png");
    t.Manager().SetupFromFeed("<cp><interstitialads>" +
                              Ad("com.d", "https://img.test/d.png", "market://details?id=com.d") +
                              "</interstitialads></cp>");
    t.world.GetTime().SetTimeScale(0);  // the menu may be paused: the countdown runs in real time
  }
  std::string Label() const { return countdown->GetComponent<Text>()->Value; }
  void Seconds(double s) {
    // Steps of a quarter second, with 0.5 added so that the cast rounds to the nearest: 1.5 s
    // gives 6.5, cut to 6 frames.
    for (int i = 0; i < static_cast<int>(s * 4 + 0.5); ++i) t.world.Frame(0.25);
  }
  bool Hidden() const {
    // The panel object is not checked, since the ad component sits on it: hiding means its
    // background Image is disabled and the holder, close icon and countdown are inactive.
    return !holder->ActiveSelf() && !background->IsEnabled() && !closeIcon->ActiveSelf() &&
           !countdown->ActiveSelf();
  }
};

TEST(CPInterstitialAd, LoadsOnceThePictureIsReadyAndShowsOnlyThen) {
  InterstitialScene s;
  // The constructor has already handed over the feed, but no frame has run, so the request is
  // still unanswered when the hold begins.
  s.t.http.SetHold(true);  // the picture is still on its way
  s.Seconds(0.5);
  EXPECT_TRUE(s.Hidden());
  EXPECT_FALSE(s.ad->CanShowAd());
  s.ad->ShowAd();  // nothing loaded yet: no blank panel
  EXPECT_TRUE(s.Hidden());
  s.t.http.SetHold(false);
  s.Seconds(0.5);
  EXPECT_TRUE(s.Hidden());
  ASSERT_TRUE(s.ad->CanShowAd());
  EXPECT_EQ(s.ad->AdImage->Picture->Label, "https://img.test/d.png");
  EXPECT_EQ(s.ad->AdStoreLink, "market://details?id=com.d");
}

TEST(CPInterstitialAd, CountsDownThreeTwoOneInRealTimeBeforeItCanBeClosed) {
  InterstitialScene s;
  s.Seconds(0.5);
  s.ad->ShowAd();
  EXPECT_TRUE(s.holder->ActiveSelf());
  EXPECT_TRUE(s.background->IsEnabled());
  EXPECT_FALSE(s.ad->CanShowAd());  // the same picture is not offered twice
  EXPECT_TRUE(s.countdown->ActiveSelf());
  // The first label is read before any time passes, so "3" must be there as soon as ShowAd
  // returns.
  std::vector<std::string> labels{s.Label()};
  for (int i = 0; i < 2; ++i) {
    s.close->Click();  // too early: nothing happens
    EXPECT_TRUE(s.holder->ActiveSelf());
    EXPECT_FALSE(s.closeIcon->ActiveSelf());
    s.Seconds(1);
    labels.push_back(s.Label());
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_FALSE(s.ad->IsAdCloseableNow);
  // The third second ends here: labels stood at 0, 1 and 2 s, and closing is allowed from 3 s.
  s.Seconds(1);
  EXPECT_TRUE(s.ad->IsAdCloseableNow);
  EXPECT_TRUE(s.closeIcon->ActiveSelf());
  EXPECT_FALSE(s.countdown->ActiveSelf());
  EXPECT_FALSE(s.ad->CountdownCoObj);

  s.close->Click();
  EXPECT_TRUE(s.Hidden());
  EXPECT_TRUE(s.t.os.OpenedUrls().empty());
  s.Seconds(0.5);  // a new entry is chosen and downloaded again
  EXPECT_TRUE(s.ad->CanShowAd());
  // The feed has one entry, so these are two requests for the same address: the picture is fetched
  // anew for every showing.
  EXPECT_EQ(s.t.http.RequestedUrls().size(), 2u);
}

TEST(CPInterstitialAd, TapDuringTheCountdownOpensTheStoreAndHidesAtOnce) {
  InterstitialScene s;
  s.Seconds(0.5);
  s.ad->ShowAd();
  s.Seconds(1.5);
  // At 1.5 s the countdown is inside its second step, which runs from 1 to 2 s.
  EXPECT_EQ(s.Label(), "2");
  s.picture->Click();
  EXPECT_EQ(s.t.os.OpenedUrls(), (std::vector<std::string>{"market://details?id=com.d"}));
  EXPECT_TRUE(s.Hidden());
  EXPECT_FALSE(s.ad->CountdownCoObj);
  // Only 1.5 s of the countdown were left, so 3 s would expose one that went on running after the
  // tap.
  s.Seconds(3);  // the stopped countdown never shows the close icon
  EXPECT_TRUE(s.Hidden());
  EXPECT_FALSE(s.ad->IsAdCloseableNow);
  EXPECT_TRUE(s.ad->CanShowAd());  // the next one is ready
}

TEST(CPInterstitialAd, WithoutCountdownItIsCloseableAtOnce) {
  InterstitialScene s;
  // The flag is set after the scene is built but before ShowAd, the call whose outcome it changes.
  s.ad->UseCountdownToCloseAd = false;
  s.Seconds(0.5);
  s.ad->ShowAd();
  EXPECT_TRUE(s.ad->IsAdCloseableNow);
  EXPECT_TRUE(s.closeIcon->ActiveSelf());
  EXPECT_FALSE(s.countdown->ActiveSelf());
  s.close->Click();
  EXPECT_TRUE(s.Hidden());
}

}  // namespace
}  // namespace sb
