// The whole game, in process, with the real download stack against the local HTTPS server: from
// the consent notice to the main menu, where the feed's banners and full-screen ad appear.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/automation/button_finder.h"
#include "app/automation/object_path.h"
#include "app/game_composition.h"
#include "app/settings_loader.h"
#include "menu/main_menu.h"
#include "platform/curl/curl_http_client.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/stb/stb_image_decoder.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_raycaster.h"
#include "services/cp_interstitial_ad.h"
#include "services/cp_manager.h"
#include "tests/net/net_fixture.h"
#include "tests/net/test_pictures.h"

namespace sb {
namespace {

constexpr const char* kIconButton = "MainMenuCanvas/MainMenuPanel/CPIconBannerAdButton";
constexpr const char* kRectButton = "MainMenuCanvas/MainMenuPanel/CPRectBannerAdButton";
constexpr const char* kAdHolder = "MainMenuCanvas/CPInterAd/AdHolder";
constexpr const char* kCountdown = "MainMenuCanvas/CPInterAd/AdHolder/CountdownText";
constexpr const char* kCloseIcon = "MainMenuCanvas/CPInterAd/AdHolder/AdCloseBtn/CloseIcon";

// The game as the program composes it from data/settings.json and the command line's --set,
// on a data directory of its own; interstitials of the ads network are left unfilled so the
// menu's ad gate lets it through at once.
class NetGame {
 public:
  static constexpr double kFrame = 1.0 / 60;

  explicit NetGame(const std::string& feedPath) : game_(Options(feedPath, dir_.Path())) {
    game_.StartFirstScene();
  }

  World& GetWorld() { return game_.GetWorld(); }
  HeadlessOperatingSystem& Os() {
    return static_cast<HeadlessOperatingSystem&>(*GetWorld().Services().Get<OperatingSystem>());
  }
  MainMenu& Menu() { return *MainMenu::Instance(GetWorld()); }
  CPInterstitialAd& FullScreenAd() { return *Menu().CPInterAd; }

  // Frames on the virtual clock, each with a little real sleep so that the download worker keeps
  // up. True once `done` holds; false after `seconds` of game time.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = GetWorld().GetTime().RealTime() + seconds;
    while (!done()) {
      if (GetWorld().GetTime().RealTime() >= end) return false;
      Frame();
    }
    return true;
  }
  void Run(double seconds) {
    RunUntil([] { return false; }, seconds);
  }
  void Frame() {
    GetWorld().Frame(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  GameObject* Find(const std::string& path) { return ObjectPath::Find(GetWorld(), path); }
  bool IsActive(const std::string& path) {
    GameObject* object = Find(path);
    EXPECT_NE(object, nullptr) << "no object " << path;
    return object && object->ActiveInHierarchy();
  }
  std::string TextOf(const std::string& path) {
    GameObject* object = Find(path);
    const Text* text = object ? object->GetComponent<Text>() : nullptr;
    return text ? text->Value : "<no text>";
  }
  int PictureWidth(const std::string& path) {
    GameObject* object = Find(path);
    const Image* image = object ? object->GetComponent<Image>() : nullptr;
    return image && image->Picture ? image->Picture->Width : 0;
  }
  bool CanPress(const std::string& operation,
                const std::optional<std::string>& argument = std::nullopt) {
    return ButtonFinder::TopmostPressable(GetWorld(), operation, argument) != nullptr;
  }
  bool Press(const std::string& operation,
             const std::optional<std::string>& argument = std::nullopt) {
    Button* button = ButtonFinder::TopmostPressable(GetWorld(), operation, argument);
    EXPECT_NE(button, nullptr) << "no pressable button for " << operation;
    if (!button) return false;
    button->Click();
    return true;
  }
  // Presses the button on this object as a player would: only when nothing covers it.
  bool Tap(const std::string& path) {
    GameObject* object = Find(path);
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    if (!button || !UiRaycaster(GetWorld()).CanPress(*button)) {
      ADD_FAILURE() << path << " cannot be pressed";
      return false;
    }
    button->Click();
    return true;
  }

  // The first start: the notice, the 5 s gate, the loading scene, then the menu's first frame.
  void ToMainMenu() {
    ASSERT_TRUE(RunUntil([&] { return IsActive("Non_EEA_And_Unknown_RegionPrivacyHolder"); }, 2));
    ASSERT_TRUE(Press("Non_EEA_AgreedAndProceed"));
    ASSERT_TRUE(RunUntil([&] { return GetWorld().SceneName() == "MainMenu"; }, 20));
    Frame();
  }
  // Main panel → Play → the loading bar → bus selection.
  void ToBusSelection() {
    ASSERT_TRUE(Press("OnMainMenuPlayClick"));
    ASSERT_TRUE(RunUntil([&] { return IsActive("BusSelectionPanel"); }, 6));
  }

 private:
  static GameComposition::Options Options(const std::string& feedPath,
                                          const std::filesystem::path& dir) {
    nlohmann::json settings = SettingsLoader::Load(SettingsLoader::DefaultFile());
    for (const std::string& assignment :
         {"cp.feed_url=" + test::NetFixture::Https().Url(feedPath),
          "net.ca_file=" + test::NetFixture::Certificates().CaFile,
          std::string("ads.fill.interstitial=false"), std::string("ads.latency=0.0")}) {
      SettingsLoader::ApplyOverride(settings, assignment);
    }
    GameComposition::Options options;
    options.Settings = std::move(settings);
    options.DataDirectory = dir;
    // The client linked into the test, not the module the program loads beside itself.
    options.OpenHttp = [](const Settings& s) -> std::unique_ptr<HttpClient> {
      return std::make_unique<CurlHttpClient>(CurlHttpClient::Options::FromSettings(s),
                                              std::make_unique<StbImageDecoder>());
    };
    return options;
  }

  test::TempDir dir_;  // outlives the game, which keeps its store there
  GameComposition game_;
};

class CrossPromotionMenuTest : public test::NetFixture {
 protected:
  static std::string Entry(const std::string& id, const std::string& picture) {
    return "<ad><storelink>market://details?id=" + id + "</storelink><identifier>" + id +
           "</identifier><imagelink>" + Https().Url(picture) + "</imagelink></ad>";
  }

  static void SetUpTestSuite() {
    NetFixture::SetUpTestSuite();
    const auto& f = Files();
    f.Write("menu_icon.png", test::EncodePng(8, 8));
    f.Write("menu_rect.png", test::EncodePng(32, 8));
    f.Write("menu_inter.png", test::EncodePng(64, 36));
    // The game's own entry in each banner section must never be the one shown.
    f.Write("menu_feed.xml",
            "<cpads><bannericonads>" + Entry("com.a", "/menu_icon.png") +
                Entry("com.studio.schoolbus", "/menu_rect.png") + Entry("com.b", "/menu_icon.png") +
                "</bannericonads><bannerrectads>" + Entry("com.c", "/menu_rect.png") +
                "</bannerrectads><interstitialads>" + Entry("com.d", "/menu_inter.png") +
                "</interstitialads></cpads>");
  }
};

TEST_F(CrossPromotionMenuTest, BannersAndTheFullScreenAdFromTheFeedInTheMainMenu) {
  NetGame game("/menu_feed.xml");
  game.ToMainMenu();
  // The banners wait hidden for their pictures. Leaving the panel at once must not lose them.
  EXPECT_FALSE(game.IsActive(kIconButton));
  EXPECT_FALSE(game.IsActive(kRectButton));
  game.ToBusSelection();
  ASSERT_TRUE(game.Press("OnBackFromClick", "BusSelection"));
  ASSERT_TRUE(
      game.RunUntil([&] { return game.IsActive(kIconButton) && game.IsActive(kRectButton); }, 5));
  // Each banner shows a picture of its own section.
  EXPECT_EQ(game.PictureWidth(kIconButton), 8);
  EXPECT_EQ(game.PictureWidth(kRectButton), 32);
  // The banners cover none of the panel's buttons.
  for (const char* operation :
       {"OnMainMenuPlayClick", "OnSettingsClick", "OnFreeCoinsBtnClick", "OnDailyRewardClick",
        "RateUs", "OnShareButtonClick", "MoreGames", "OnPrivacyClick", "OnExitButtonClick"}) {
    EXPECT_TRUE(game.CanPress(operation)) << operation;
  }

  // The full-screen ad on the way to the modes, with its countdown in real time.
  ASSERT_TRUE(game.RunUntil([&] { return game.FullScreenAd().CanShowAd(); }, 5));
  game.ToBusSelection();
  ASSERT_TRUE(game.Press("OnBusSelectionPlayClick"));
  ASSERT_TRUE(game.IsActive(kAdHolder));
  EXPECT_TRUE(game.IsActive("ModeSelectionPanel"));
  EXPECT_EQ(game.PictureWidth("MainMenuCanvas/CPInterAd/AdHolder/AdImage"), 64);
  EXPECT_FALSE(game.CanPress("OnBackFromClick", "ModeSelection")) << "the ad must cover the menu";
  for (const char* expected : {"3", "2", "1"}) {
    game.Run(0.5);
    EXPECT_TRUE(game.IsActive(kCountdown));
    EXPECT_EQ(game.TextOf(kCountdown), expected);
    EXPECT_FALSE(game.IsActive(kCloseIcon));
    ASSERT_TRUE(game.Press("OnAdClose"));  // not yet: the ad stays
    EXPECT_TRUE(game.IsActive(kAdHolder));
    game.Run(0.5);
  }
  game.Run(0.1);
  EXPECT_TRUE(game.IsActive(kCloseIcon));
  EXPECT_FALSE(game.IsActive(kCountdown));
  ASSERT_TRUE(game.Press("OnAdClose"));
  EXPECT_FALSE(game.IsActive(kAdHolder));
  EXPECT_TRUE(game.CanPress("OnBackFromClick", "ModeSelection"));

  // Once per visit: with the next picture ready, the same way in shows nothing.
  ASSERT_TRUE(game.Press("OnBackFromClick", "ModeSelection"));
  ASSERT_TRUE(game.RunUntil([&] { return game.FullScreenAd().CanShowAd(); }, 5));
  ASSERT_TRUE(game.Press("OnBusSelectionPlayClick"));
  EXPECT_FALSE(game.IsActive(kAdHolder));
  EXPECT_TRUE(game.CanPress("OnBackFromClick", "ModeSelection"));

  // A tap on a banner opens its store link and hides that banner only.
  ASSERT_TRUE(game.Press("OnBackFromClick", "ModeSelection"));
  ASSERT_TRUE(game.Press("OnBackFromClick", "BusSelection"));
  ASSERT_TRUE(game.Tap(kIconButton));
  ASSERT_FALSE(game.Os().OpenedUrls().empty());
  const std::string icon = game.Os().OpenedUrls().back();
  EXPECT_TRUE(icon == "market://details?id=com.a" || icon == "market://details?id=com.b") << icon;
  EXPECT_FALSE(game.IsActive(kIconButton));
  EXPECT_TRUE(game.IsActive(kRectButton));
  ASSERT_TRUE(game.Tap(kRectButton));
  EXPECT_EQ(game.Os().OpenedUrls().back(), "market://details?id=com.c");
  EXPECT_FALSE(game.IsActive(kRectButton));
  game.Run(1);
  EXPECT_FALSE(game.IsActive(kIconButton)) << "a tapped banner stays away for the visit";

  // The next visit: the banners are back, and the full-screen ad is offered again; a tap on its
  // picture during the countdown opens the promoted app and hides the ad at once.
  game.GetWorld().LoadScene("MainMenu");
  ASSERT_TRUE(
      game.RunUntil([&] { return game.IsActive(kIconButton) && game.IsActive(kRectButton); }, 5));
  ASSERT_TRUE(game.RunUntil([&] { return game.FullScreenAd().CanShowAd(); }, 5));
  game.ToBusSelection();
  ASSERT_TRUE(game.Press("OnBusSelectionPlayClick"));
  ASSERT_TRUE(game.IsActive(kAdHolder));
  game.Run(1);
  EXPECT_TRUE(game.IsActive(kCountdown));
  ASSERT_TRUE(game.Tap("MainMenuCanvas/CPInterAd/AdHolder/AdImage"));
  EXPECT_EQ(game.Os().OpenedUrls().back(), "market://details?id=com.d");
  EXPECT_FALSE(game.IsActive(kAdHolder));
  EXPECT_TRUE(game.CanPress("OnBackFromClick", "ModeSelection"));
  for (const std::string& url : game.Os().OpenedUrls()) {
    EXPECT_EQ(url.find("com.studio.schoolbus"), std::string::npos) << url;
  }
}

TEST_F(CrossPromotionMenuTest, WithoutAFeedTheMenuWorksAndNoViewAppears) {
  NetGame game("/no_such_feed.xml");
  game.ToMainMenu();
  game.Run(2);
  const CPManager& manager = *CPManager::Instance(game.GetWorld());
  EXPECT_FALSE(manager.BannerIconAdNodeStatus());
  EXPECT_FALSE(manager.BannerRectAdNodeStatus());
  EXPECT_FALSE(manager.IsInterstitialAdReady());
  EXPECT_FALSE(game.IsActive(kIconButton));
  EXPECT_FALSE(game.IsActive(kRectButton));
  game.ToBusSelection();
  ASSERT_TRUE(game.Press("OnBusSelectionPlayClick"));
  EXPECT_TRUE(game.IsActive("ModeSelectionPanel"));
  EXPECT_FALSE(game.IsActive(kAdHolder));
  EXPECT_FALSE(game.Menu().GetIsPopAdShown());
  ASSERT_TRUE(game.Press("OnModeSelectionClick", "0"));
  EXPECT_TRUE(game.IsActive("PassengersLevelsPanel"));
  ASSERT_TRUE(game.Press("OnBackFromClick", "LevelSelection"));
  ASSERT_TRUE(game.Press("OnBackFromClick", "ModeSelection"));
  ASSERT_TRUE(game.Press("OnBackFromClick", "BusSelection"));
  EXPECT_TRUE(game.IsActive("MainMenuPanel"));
  EXPECT_FALSE(game.IsActive(kIconButton));
  EXPECT_TRUE(game.Os().OpenedUrls().empty());
}

}  // namespace
}  // namespace sb
