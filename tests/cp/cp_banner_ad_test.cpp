/*
 * Runs a cross-promotion banner against a scripted network, from the feed text to the tap. A scene
 * builds a button and a view, the feed goes to the manager, and frames are run so that the banner
 * can take its entry, request the picture and show the button. The tests then click the button and
 * read what the recording operating system was asked to open. Pictures must be registered before
 * the frames that request them, because an address that was not served counts as a failed
 * download.
 */
#include "services/cp_banner_ad.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "tests/cp/cp_test_world.h"

namespace sb {
namespace {

using test::Ad;

// A menu with a banner view and, beside it, the button it serves.
struct BannerScene {
  test::CpTestWorld t;
  // The world inside t owns these objects, so the raw pointers are good only while the scene
  // lives.
  GameObject* view = nullptr;
  GameObject* button = nullptr;
  CPBannerAd* banner = nullptr;

  explicit BannerScene(CPBannerAd::BannerAdType type, bool withImage = true) {
    World::BuildScope scope(t.world);
    GameObject& menu = t.world.CreateObject("Menu");
    button = &t.world.CreateObject("AdButton", &menu);
    if (withImage) button->AddComponent<Image>();
    auto& b = button->AddComponent<Button>();
    view = &t.world.CreateObject("Banner", &menu);
    banner = &view->AddComponent<CPBannerAd>();
    // Type and button are assigned before any frame runs. AdImage is left unset on purpose: the
    // banner has to find it on the button's object.
    banner->bannerAdType = type;
    banner->MyAdBtn = &b;
  }
  void Feed(const std::string& icons, const std::string& rects) {
    // Both sections are written even when an argument is empty, so "" gives a section without
    // entries, not a missing one.
    t.Manager().SetupFromFeed("<cp><bannericonads>" + icons + "</bannericonads><bannerrectads>" +
                              rects + "</bannerrectads></cp>");
  }
};

TEST(CPBannerAd, HiddenUntilItsPictureArrivesThenATapOpensTheStoreAndHidesIt) {
  BannerScene s(CPBannerAd::BannerAdType::Icon);
  s.t.ServePicture("https://img.test/a.png");
  s.t.Frames(3);
  EXPECT_FALSE(s.button->ActiveSelf());  // hidden while the feed has not arrived
  s.Feed(Ad("com.a", "https://img.test/a.png", "market://details?id=com.a"),
         Ad("com.r", "https://img.test/r.png", "market://details?id=com.r"));
  s.t.Frames(3);
  ASSERT_TRUE(s.button->ActiveSelf());
  EXPECT_EQ(s.banner->AdImage, s.button->GetComponent<Image>());
  EXPECT_EQ(s.banner->AdImage->Picture->Label, "https://img.test/a.png");
  EXPECT_EQ(s.banner->AdStoreLink, "market://details?id=com.a");

  s.button->GetComponent<Button>()->Click();
  EXPECT_EQ(s.t.os.OpenedUrls(), (std::vector<std::string>{"market://details?id=com.a"}));
  EXPECT_FALSE(s.button->ActiveSelf());
  EXPECT_FALSE(s.view->ActiveSelf());
}

TEST(CPBannerAd, RectangleViewUsesItsOwnSection) {
  BannerScene s(CPBannerAd::BannerAdType::Rect);
  s.t.ServePicture("https://img.test/r.png");
  // Both sections hold a usable entry but only r.png is served, so "sr" can only come from the
  // rectangle section.
  s.Feed(Ad("com.a", "https://img.test/a.png", "sa"), Ad("com.r", "https://img.test/r.png", "sr"));
  s.t.Frames(4);
  EXPECT_TRUE(s.button->ActiveSelf());
  EXPECT_EQ(s.banner->AdStoreLink, "sr");
}

TEST(CPBannerAd, StaysHiddenWhenThePictureFailsOrTheFeedLinksAreRefused) {
  for (const std::string image :
       {"https://img.test/missing.png", "http://img.test/a.png", "file:///a.png"}) {
    SCOPED_TRACE(image);
    BannerScene s(CPBannerAd::BannerAdType::Icon);
    if (image != "https://img.test/missing.png") s.t.ServePicture(image);  // refused all the same
    s.Feed(Ad("com.a", image, "s"), "");
    s.t.Frames(4);
    EXPECT_FALSE(s.button->ActiveSelf());
    // A picture that never arrives must leave no click handler behind, not just a hidden button.
    EXPECT_TRUE(s.button->GetComponent<Button>()->Bindings().empty());
  }
  // A store link the system refuses is not opened; the banner still goes away.
  BannerScene s(CPBannerAd::BannerAdType::Icon);
  s.t.ServePicture("https://img.test/a.png");
  s.Feed(Ad("com.a", "https://img.test/a.png", "javascript://alert(1)"), "");
  s.t.Frames(4);
  ASSERT_TRUE(s.button->ActiveSelf());
  s.button->GetComponent<Button>()->Click();
  EXPECT_TRUE(s.t.os.OpenedUrls().empty());
  // The refused link was passed to the system exactly once, and the view hides whatever the answer
  // was.
  EXPECT_EQ(s.t.os.RefusedUrls().size(), 1u);
  EXPECT_FALSE(s.view->ActiveSelf());
}

TEST(CPBannerAd, ASecondEntryReplacesTheFirstWhosePictureIsStillOnItsWay) {
  BannerScene s(CPBannerAd::BannerAdType::Icon);
  s.t.ServePicture("https://img.test/a.png");
  s.t.ServePicture("https://img.test/b.png");
  // Holding a.png keeps the first entry's request open while the second entry is set up.
  s.t.http.SetHold("https://img.test/a.png", true);
  s.Feed(Ad("com.a", "https://img.test/a.png", "market://details?id=com.a"), "");
  s.t.Frames(2);
  const auto entries = s.t.Manager().GetBannerIconAdsList();
  s.banner->SetupAd(entries[0]);  // the same entry again: still one handler
  s.t.Manager().SetupFromFeed("<cp><bannericonads>" +
                              Ad("com.b", "https://img.test/b.png", "market://details?id=com.b") +
                              "</bannericonads></cp>");
  s.banner->SetupAd(s.t.Manager().GetBannerIconAdsList()[0]);
  s.t.Frames(2);
  // Now the older picture answers last. If the banner took it, the button would show a.png over
  // the link of com.b.
  s.t.http.SetHold("https://img.test/a.png", false);
  s.t.Frames(3);
  ASSERT_TRUE(s.button->ActiveSelf());
  EXPECT_EQ(s.banner->AdImage->Picture->Label, "https://img.test/b.png");
  s.button->GetComponent<Button>()->Click();
  // A single opened address also proves that repeated SetupAd calls left one handler: a leftover
  // one would add a second address to the list.
  EXPECT_EQ(s.t.os.OpenedUrls(), (std::vector<std::string>{"market://details?id=com.b"}));
}

TEST(CPBannerAd, WithoutAButtonImageTheViewDoesNothing) {
  BannerScene s(CPBannerAd::BannerAdType::Icon, /*withImage=*/false);
  s.t.ServePicture("https://img.test/a.png");
  s.Feed(Ad("com.a", "https://img.test/a.png", "s"), "");
  s.t.Frames(4);
  EXPECT_TRUE(s.button->ActiveSelf());  // left as the scene made it
  EXPECT_EQ(s.banner->AdImage, nullptr);
  // The missing image is noticed before any download, so not even the picture's address is
  // requested.
  EXPECT_TRUE(s.t.http.RequestedUrls().empty());
}

}  // namespace
}  // namespace sb
