/*
 * Checks the manager that turns a feed into lists of banner entries and one prepared full-screen
 * picture. Feed text comes in either through InitializeCrossPromotion, which downloads it over the
 * scripted network, or directly through SetupFromFeed; both end in the same section lists and
 * ready flags. Entries are filtered first, then a full-screen entry is chosen and its picture
 * requested. The feed address has to be in the settings before the manager is first asked for, as
 * it is taken when the manager is made.
 */
#include "services/cp_manager.h"

#include <gtest/gtest.h>

#include "app/settings_loader.h"
#include "tests/cp/cp_test_world.h"

namespace sb {
namespace {

using test::Ad;
using test::Identifiers;
using Ids = std::vector<std::string>;

const std::string kFeedUrl = "https://feed.test/cp.xml";

std::string FullFeed() {
  // The root is "cpads" here and "cp" in the other feeds: sections are found by being children of
  // the root, whatever its name.
  return "<cpads>"
         "<bannericonads>" +
         Ad("com.a", "https://img.test/a.png", "market://details?id=com.a") +
         Ad("com.b", "https://img.test/b.png", "market://details?id=com.b") +
         "</bannericonads><bannerrectads>" +
         Ad("com.c", "https://img.test/c.png", "market://details?id=com.c") +
         "</bannerrectads><interstitialads>" +
         Ad("com.d", "https://img.test/d.png", "market://details?id=com.d") +
         Ad("com.e", "https://img.test/e.png", "market://details?id=com.e") +
         "</interstitialads></cpads>";
}

class CPManagerTest : public ::testing::Test {
 protected:
  test::CpTestWorld t;

  void SetUp() override {
    // Set before any test calls Manager(), which creates the manager on its first use.
    t.settings.Set("cp.feed_url", kFeedUrl);
    for (const char* id : {"a", "b", "c", "d", "e"})
      t.ServePicture(std::string("https://img.test/") + id + ".png");
  }
};

TEST_F(CPManagerTest, FetchFillsEverySectionAndPreparesAMatchingFullScreenPicture) {
  t.http.SetText(kFeedUrl, FullFeed());
  CPManager& m = t.Manager();
  m.InitializeCrossPromotion();
  t.Frames(5);
  // The feed has to be the first request, because the picture's address is known only from its
  // content.
  EXPECT_EQ(t.http.RequestedUrls().front(), kFeedUrl);
  EXPECT_TRUE(m.BannerIconAdNodeStatus());
  EXPECT_EQ(Identifiers(m.GetBannerIconAdsList()), (Ids{"com.a", "com.b"}));
  EXPECT_TRUE(m.BannerRectAdNodeStatus());
  EXPECT_EQ(Identifiers(m.GetBannerRectAdsList()), (Ids{"com.c"}));
  EXPECT_TRUE(m.IsInterstitialAdsNodeReady);
  ASSERT_TRUE(m.IsInterstitialAdReady());
  ASSERT_TRUE(m.GetInterstitialAdImage());
  // The picture and the store link belong to the same entry.
  const std::string& image = m.GetInterstitialAdImage()->Label;
  const std::string id = image.substr(image.rfind('/') + 1, 1);
  EXPECT_EQ(m.GetInterstitialAdStoreLink(), "market://details?id=com." + id);
}

TEST_F(CPManagerTest, FilterDropsUnusableEntriesWithoutSkippingTheNextOne) {
  const std::string self = test::kOwnId;
  struct Case {
    std::string Name;
    std::string Section;  // children of <bannericonads>
    // False where no entry survives the filter; the list is then not read at all.
    bool Ready;
    Ids Kept;
  };
  // Entries to be dropped stand directly before good ones, because removing a node while walking
  // its siblings can skip the next. In the first case com.b has no storelink and goes, and com.c
  // after it must still be kept. An entry needs all three fields as elements, but an empty
  // identifier is accepted, and only an exact match with the app's own id is dropped: other case
  // or a trailing space makes it another app.
  const std::vector<Case> cases = {
      {"missing storelink",
       Ad("com.a", "i", "s") + "<ad><identifier>com.b</identifier><imagelink>i</imagelink></ad>" +
           Ad("com.c", "i", "s"),
       true,
       {"com.a", "com.c"}},
      {"comment, misnamed element and text between entries",
       Ad("com.a", "i", "s") +
           "<!-- x --><add><identifier>com.x</identifier><imagelink>i</imagelink>"
           "<storelink>s</storelink></add>loose text" +
           Ad("com.b", "i", "s"),
       true,
       {"com.a", "com.b"}},
      {"bad entries first and last",
       "<ad/><ad>text only</ad>" + Ad("com.a", "i", "s") + "<x/><!-- y -->",
       true,
       {"com.a"}},
      {"fields in any order, extra children ignored",
       "<ad><storelink>s</storelink><note/><imagelink>i</imagelink><identifier>com.a</identifier></"
       "ad>",
       true,
       {"com.a"}},
      {"only the app itself", Ad(self, "i", "s") + Ad(self, "j", "t"), false, {}},
      {"the app itself among others, compared exactly",
       Ad(self, "i", "s") + Ad("COM.STUDIO.SCHOOLBUS", "i", "s") + Ad("", "i", "s") +
           Ad(self + " ", "i", "s"),
       true,
       {"COM.STUDIO.SCHOOLBUS", "", self + " "}},
      {"nothing usable", "<!-- none --><ad><identifier>x</identifier></ad>", false, {}},
      {"empty section", "", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh world for each case, since a manager keeps entries from earlier feeds and would
    // carry them into the next case.
    test::CpTestWorld w;
    CPManager& m = w.Manager();
    m.SetupFromFeed("<cp><bannericonads>" + c.Section + "</bannericonads><x/></cp>");
    EXPECT_EQ(m.BannerIconAdNodeStatus(), c.Ready);
    if (c.Ready) {
      EXPECT_EQ(Identifiers(m.GetBannerIconAdsList()), c.Kept);
    }
    // What was dropped is gone from the document too.
    EXPECT_EQ(m.CpAdsXml->DocumentElement().Child("bannericonads").ChildNodes().size(),
              c.Kept.size());
  }
}

TEST_F(CPManagerTest, FeedWithoutFullScreenSectionStillFillsTheBanners) {
  t.http.SetText(kFeedUrl, "<cp><bannerrectads>" + Ad("com.c", "https://img.test/c.png", "s") +
                               "</bannerrectads></cp>");
  CPManager& m = t.Manager();
  m.InitializeCrossPromotion();
  t.Frames(5);
  EXPECT_TRUE(m.BannerRectAdNodeStatus());
  EXPECT_FALSE(m.BannerIconAdNodeStatus());
  EXPECT_FALSE(m.IsInterstitialAdsNodeReady);
  EXPECT_FALSE(m.IsInterstitialAdReady());
  // Banner pictures are requested by their views, and this world has none, so the feed is the only
  // request.
  EXPECT_EQ(t.http.RequestedUrls(), (Ids{kFeedUrl}));  // no picture was fetched
}

TEST_F(CPManagerTest, BadFeedsLeaveEveryViewOff) {
  const std::vector<std::pair<std::string, std::string>> feeds = {
      {"unparsable", "<cp><bannericonads>" + Ad("com.a", "i", "s")},
      {"not XML", "Service Unavailable"},
      {"empty root", "<cp/>"},
      {"root with only a comment", "<cp><!-- soon --></cp>"},
      {"sections under a wrong parent",
       "<cp><x><bannericonads>" + Ad("com.a", "i", "s") + "</bannericonads></x></cp>"},
  };
  for (const auto& [name, feed] : feeds) {
    SCOPED_TRACE(name);
    test::CpTestWorld w;
    w.http.SetText(kFeedUrl, feed);
    // The fixture's SetUp prepared only its own world, so this one needs the feed address too,
    // before Manager() is called.
    w.settings.Set("cp.feed_url", kFeedUrl);
    CPManager& m = w.Manager();
    m.InitializeCrossPromotion();
    w.Frames(5);
    EXPECT_FALSE(m.BannerIconAdNodeStatus());
    EXPECT_FALSE(m.BannerRectAdNodeStatus());
    EXPECT_FALSE(m.IsInterstitialAdReady());
  }
  // A failed download: no retry, nothing on.
  t.http.SetFailure(kFeedUrl, 503, "HTTP 503");
  t.Manager().InitializeCrossPromotion();
  // Far more frames than a download takes here, so that a retry would have time to show up as a
  // second request.
  t.Frames(30);
  EXPECT_EQ(t.http.RequestedUrls().size(), 1u);
  EXPECT_FALSE(t.Manager().BannerIconAdNodeStatus());
}

TEST_F(CPManagerTest, PictureFailureKeepsTheFullScreenAdOffUntilAnotherIsChosen) {
  t.http.SetText(kFeedUrl, "<cp><interstitialads>" + Ad("com.z", "https://img.test/none.png", "s") +
                               "</interstitialads></cp>");
  CPManager& m = t.Manager();
  m.InitializeCrossPromotion();
  t.Frames(10);
  EXPECT_TRUE(m.IsInterstitialAdsNodeReady);
  EXPECT_FALSE(m.IsInterstitialAdReady());
  // A failed picture is not followed by another attempt in the later frames: the node stays ready
  // while the ad stays off.
  EXPECT_EQ(t.http.RequestedUrls().size(), 2u);  // the feed and one picture, no other entry
}

TEST_F(CPManagerTest, APictureForAnEarlierChoiceNeverAppearsUnderANewLink) {
  CPManager& m = t.Manager();
  // Three choices follow one another with no frame between them, so their requests overlap. The
  // hold decides which picture arrives last.
  t.http.SetHold("https://img.test/d.png", true);
  m.SetupFromFeed("<cp><interstitialads>" + Ad("com.d", "https://img.test/d.png", "link-d") +
                  "</interstitialads></cp>");
  // A later feed without the section keeps the earlier entries and chooses again.
  m.SetupFromFeed("<cp><bannericonads/></cp>");
  // Both are for d.png: the second feed chose com.d again from the kept entries, and the first
  // request was not withdrawn.
  EXPECT_EQ(t.http.PendingCount(), 2u);
  m.SetupFromFeed("<cp><interstitialads>" + Ad("com.e", "https://img.test/e.png", "link-e") +
                  "</interstitialads></cp>");
  // Only e.png can answer now, and the current choice becomes ready although older requests are
  // still open.
  t.Frames(3);
  ASSERT_TRUE(m.IsInterstitialAdReady());
  t.http.SetHold("https://img.test/d.png", false);  // the first choice's picture comes last
  t.Frames(3);
  ASSERT_TRUE(m.IsInterstitialAdReady());
  // Link and picture are checked together, because a late d.png that was accepted would change the
  // picture alone and leave link-e under it.
  EXPECT_EQ(m.GetInterstitialAdStoreLink(), "link-e");
  EXPECT_EQ(m.GetInterstitialAdImage()->Label, "https://img.test/e.png");
}

TEST(CPManagerSingleton, FirstIsKeptAcrossScenesAndLaterCopiesDestroyThemselves) {
  test::CpTestWorld t;
  CPManager* first = CPManager::Instance(t.world);
  EXPECT_EQ(CPManager::Instance(t.world), first);
  EXPECT_EQ(first->Object().Name(), "CPManager");
  // The manager's object is a persistent root, which is what carries it over a change of scene.
  EXPECT_EQ(t.world.PersistentRoots().size(), 1u);
  // The release feed replaces the testing one when the manager is made.
  EXPECT_EQ(first->CpAdsXmlFileLink, CPManager::kReleaseFeedLink);

  GameObject& copy = t.world.CreateObject("SceneCPManager");
  copy.AddComponent<CPManager>();
  // The copy removes itself within one frame, and Instance goes on returning the first.
  t.Frames(1);
  EXPECT_EQ(t.world.FindObject("SceneCPManager"), nullptr);
  EXPECT_EQ(CPManager::Instance(t.world), first);
}

TEST(CPManagerSingleton, TheShippedSettingsFetchTheReleaseFeed) {
  test::CpTestWorld t;
  const nlohmann::json shipped = SettingsLoader::Load(SettingsLoader::DefaultFile());
  // The shipped values are copied in before Manager() is called; afterwards they would come too
  // late to affect the link.
  for (const auto& [key, value] : shipped.items()) t.settings.Set(key, value);
  EXPECT_EQ(t.Manager().CpAdsXmlFileLink, CPManager::kReleaseFeedLink);
}

TEST(CPManagerSingleton, FeedAddressCanBeOverriddenBySettings) {
  test::CpTestWorld t;
  t.settings.Set("cp.feed_url", "https://elsewhere.test/feed.xml");
  EXPECT_EQ(t.Manager().CpAdsXmlFileLink, "https://elsewhere.test/feed.xml");
}

}  // namespace
}  // namespace sb
