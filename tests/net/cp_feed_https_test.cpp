/*
 * Runs the cross-promotion manager against feeds and pictures from the fixture's local HTTPS
 * server and checks which ads it ends up offering. The suite set-up writes the served files once.
 * The test then builds one World per feed, registers the settings, HTTP client, XML parser and
 * operating system in it, and only then starts that world's manager. A single loop advances all
 * the worlds together until each one matches its row of the case table; rows and worlds are paired
 * by index.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_operating_system.h"
#include "platform/pugixml/pugi_xml_parser.h"
#include "platform/settings/settings.h"
#include "platform/stb/stb_image_decoder.h"
#include "services/cp_manager.h"
#include "tests/net/net_fixture.h"
#include "tests/net/test_pictures.h"

namespace sb {
namespace {

// Given to the headless operating system as the running app's identifier and used in self.xml, so
// the manager meets entries that promote the app itself.
constexpr const char* kOwnId = "com.studio.schoolbus";
constexpr double kTimeout = 4.0;  // seconds a request may take

class CPFeedOverHttpsTest : public test::NetFixture {
 protected:
  // The picture link is built from the running server's URL, so this can be called only after the
  // fixture's own set-up. Passing false leaves the storelink element out, which makes the entry
  // incomplete.
  static std::string Ad(const std::string& id, const std::string& picture,
                        bool withStoreLink = true) {
    return "<ad><identifier>" + id + "</identifier><imagelink>" + Https().Url(picture) +
           "</imagelink>" +
           (withStoreLink ? "<storelink>market://details?id=" + id + "</storelink>" : "") + "</ad>";
  }

  static void SetUpTestSuite() {
    NetFixture::SetUpTestSuite();
    auto& f = Files();
    f.Write("icon.png", test::EncodePng(8, 8));
    f.Write("rect.jpg", test::EncodeJpeg(32, 8));
    f.Write("inter.png", test::EncodePng(64, 36));
    // A PNG's signature and IHDR chunk fill its first 33 bytes, so the 60 bytes kept still
    // announce a valid 8 x 8 picture and the damage shows only further in.
    f.Write("corrupt.png", test::EncodePng(8, 8).substr(0, 60) + std::string(300, '\x33'));
    ASSERT_TRUE(test::WriteLargePng(f.File("huge.png"), 5000, 5000));
    f.Write("good.xml", "<cpads><bannericonads>" + Ad("com.a", "/icon.png") +
                            Ad("com.b", "/icon.png") + "</bannericonads><bannerrectads>" +
                            Ad("com.c", "/rect.jpg") + "</bannerrectads><interstitialads>" +
                            Ad("com.d", "/inter.png") + "</interstitialads></cpads>");
    // The incomplete entry sits between two good ones: a count of 2 shows that it alone is dropped
    // and that reading goes on after it.
    f.Write("nostore.xml", "<cpads><bannericonads>" + Ad("com.a", "/icon.png") +
                               Ad("com.b", "/icon.png", false) + Ad("com.c", "/icon.png") +
                               "</bannericonads></cpads>");
    f.Write("noise.xml", "<cpads><bannericonads>" + Ad("com.a", "/icon.png") +
                             "<!-- between --><banner>x</banner>" + Ad("com.b", "/icon.png") +
                             "</bannericonads></cpads>");
    // Both sections exist but hold only the app's own entry. The table expects them to count as
    // absent, the interstitial one included.
    f.Write("self.xml", "<cpads><bannericonads>" + Ad(kOwnId, "/icon.png") +
                            "</bannericonads><interstitialads>" + Ad(kOwnId, "/inter.png") +
                            "</interstitialads></cpads>");
    f.Write("nointer.xml", "<cpads><bannericonads>" + Ad("com.a", "/icon.png") +
                               "</bannericonads><bannerrectads>" + Ad("com.c", "/rect.jpg") +
                               "</bannerrectads></cpads>");
    // The feed breaks off inside a closing tag, after one complete entry. The expected count is
    // still 0: nothing is kept from a feed that does not parse.
    f.Write("broken.xml", "<cpads><bannericonads>" + Ad("com.a", "/icon.png") + "</banner");
    // 2 << 20 is 2,097,152 characters of padding behind a good entry, which must not be offered
    // either.
    f.Write("big.xml", "<cpads><bannericonads>" + Ad("com.a", "/icon.png") + "<!--" +
                           std::string(2 << 20, '-') + "--></bannericonads></cpads>");
    f.Write("hugepic.xml",
            "<cpads><interstitialads>" + Ad("com.d", "/huge.png") + "</interstitialads></cpads>");
    f.Write("corruptpic.xml", "<cpads><interstitialads>" + Ad("com.d", "/corrupt.png") +
                                  "</interstitialads></cpads>");
  }
};

struct FeedCase {
  std::string Name;
  std::string Path;
  std::size_t Icons;
  std::size_t Rects;
  // Says whether the feed offers a usable interstitial entry; the next field says whether its
  // picture also arrived and decoded. The two picture cases at the end of the table differ in just
  // this.
  bool InterstitialSection;
  bool InterstitialReady;
};

// Every case runs at once, each in a world of its own, so the slow ones (a server that never
// answers) cost their time once.
TEST_F(CPFeedOverHttpsTest, EveryFeedEndsInAConsistentStateWithoutBlockingFrames) {
  // Keep the good feed first: the checks at the end of the test read runs[0].
  const std::vector<FeedCase> cases = {
      {"good feed", "/good.xml", 2, 1, true, true},
      {"entry missing storelink", "/nostore.xml", 2, 0, false, false},
      {"comment and misnamed element between entries", "/noise.xml", 2, 0, false, false},
      {"only self-promoting entries", "/self.xml", 0, 0, false, false},
      {"no interstitialads", "/nointer.xml", 1, 1, false, false},
      {"unparsable feed", "/broken.xml", 0, 0, false, false},
      {"404", "/missing.xml", 0, 0, false, false},
      {"server never answers", "/hang", 0, 0, false, false},
      {"feed of 2 MiB", "/big.xml", 0, 0, false, false},
      {"picture of 5000 x 5000", "/hugepic.xml", 0, 0, true, false},
      {"corrupt picture", "/corruptpic.xml", 0, 0, true, false},
  };
  struct Run {
    std::unique_ptr<World> world;
    CPManager* manager;
  };
  std::vector<Run> runs;
  for (const auto& c : cases) {
    auto world = std::make_unique<World>();
    world->Services().Add<Settings>(
        std::make_unique<Settings>(nlohmann::json{{"cp.feed_url", Https().Url(c.Path)}}));
    auto options = TestOptions();
    // Long enough for a loopback answer on a machine busy with the rest of the suite, short
    // enough that the silent server's case still ends within the test.
    options.TotalTimeout = kTimeout;
    world->Services().Add<HttpClient>(
        std::make_unique<CurlHttpClient>(options, std::make_unique<StbImageDecoder>()));
    world->Services().Add<XmlParser>(std::make_unique<PugiXmlParser>());
    world->Services().Add<OperatingSystem>(std::make_unique<HeadlessOperatingSystem>(kOwnId));
    // The services must be registered before this point, since the manager works with what its
    // world offers.
    CPManager* manager = CPManager::Instance(*world);
    manager->InitializeCrossPromotion();
    runs.push_back({std::move(world), manager});
  }
  // Failed feeds expect the same empty state a manager shows before any answer, so a match on an
  // early frame proves nothing for them. The wait in the loop below covers that.
  auto matches = [&](std::size_t i) {
    const CPManager& m = *runs[i].manager;
    return m.GetBannerIconAdsList().size() == cases[i].Icons &&
           m.BannerIconAdNodeStatus() == (cases[i].Icons > 0) &&
           m.GetBannerRectAdsList().size() == cases[i].Rects &&
           m.BannerRectAdNodeStatus() == (cases[i].Rects > 0) &&
           m.IsInterstitialAdsNodeReady == cases[i].InterstitialSection &&
           m.IsInterstitialAdReady() == cases[i].InterstitialReady;
  };
  // Frames keep coming while the requests are out; stop once every world shows its outcome and
  // the time-out has had time to pass.
  const auto start = std::chrono::steady_clock::now();
  World pump;
  ASSERT_TRUE(PumpUntil(
      pump,
      [&] {
        // Every world gets its frame before any is checked, because the check returns at the first
        // mismatch and would otherwise leave later worlds standing still.
        for (auto& r : runs) r.world->Frame(1.0 / 60);
        for (std::size_t i = 0; i < runs.size(); ++i) {
          if (!matches(i)) return false;
        }
        // With a time-out of 4 s this holds the loop for at least 5 s, so a wrong change caused by
        // a late failure is still seen; the limit for the whole wait is 20 s.
        return std::chrono::steady_clock::now() - start >
               std::chrono::duration<double>(kTimeout + 1.0);
      },
      kTimeout + 16));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    EXPECT_TRUE(matches(i));
  }
  const CPManager& good = *runs[0].manager;
  // Stops the test here if there is no image, as the next line dereferences it. The width of 64 is
  // that of inter.png, the picture of the feed's one interstitial entry, com.d.
  ASSERT_TRUE(good.GetInterstitialAdImage());
  EXPECT_EQ(good.GetInterstitialAdImage()->Width, 64);
  EXPECT_EQ(good.GetInterstitialAdStoreLink(), "market://details?id=com.d");
}

}  // namespace
}  // namespace sb
