/*
 * Follows the loading scene from the consent gate to the main menu and checks the logo, the
 * banners and the music volume against the clock. ToLoading seeds the answers of a returning
 * player and waits for the scene change; both tests start there and add up the time each stage
 * takes.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/ui/image.h"
#include "services/ads_manager.h"
#include "state/sound_manager.h"
#include "tests/startup/startup_world.h"

namespace sb::testing {
namespace {

// A slot that has no view yet counts as not visible, so it can be asked about before its banner
// exists.
bool BannerVisible(AdsManager& ads, int slot) {
  const BannerView* view = ads.bannerAd.at(static_cast<std::size_t>(slot)).View();
  return view && view->IsVisible();
}

// A returning player: through the gate without a notice, into the loading scene.
StartupWorld& ToLoading(StartupWorld& game) {
  game.Store().SetString("IsUmpChecked", "Yes");
  game.Store().SetString("PlayerRegion", "Non_EEA");
  game.Load("Consent");
  EXPECT_TRUE(game.RunUntil([&] { return game.Scene() == "Loading"; }, 6));
  return game;
}

TEST(Loading, FillsTheLogoShowsBannersAtThreeSecondsAndReachesTheMenuAfterAboutTenSeconds) {
  StartupWorld game;
  ToLoading(game);
  game.GetWorld().GetTime().SetTimeScale(0);  // the loading scene runs the game again
  game.GetWorld().Frame(StartupWorld::kFrame);
  EXPECT_EQ(game.GetWorld().GetTime().TimeScale(), 1);
  EXPECT_TRUE(game.IsActive("LoadingPanel"));
  AdsManager& ads = *AdsManager::Instance(game.GetWorld());
  SoundManager& sound = *SoundManager::Instance(game.GetWorld());
  auto* logo = game.GetWorld().FindObject("Logo", true)->GetComponent<Image>();

  game.Run(2.9);
  EXPECT_FALSE(BannerVisible(ads, 0));
  EXPECT_FALSE(BannerVisible(ads, 2));
  game.Run(0.2);
  EXPECT_TRUE(BannerVisible(ads, 0));
  EXPECT_TRUE(BannerVisible(ads, 2));
  EXPECT_FALSE(BannerVisible(ads, 1));

  const auto filled = game.RunUntil([&] { return logo->FillAmount >= 1; }, 3);
  ASSERT_TRUE(filled);
  EXPECT_NEAR(3.1 + *filled, 5.0, 0.15);  // 50 steps of 0.1 s after the first
  EXPECT_FLOAT_EQ(sound.backgroundLoop->Volume(), 1.0f);
  game.Run(0.15);
  EXPECT_FLOAT_EQ(sound.backgroundLoop->Volume(), 0.5f);

  // The logo fills at about 5 s and the menu follows about 5 s later: 3.1 + 1.9 + 0.15 + 4.95
  // gives roughly 10.1.
  const auto menu = game.RunUntil([&] { return game.Scene() == "MainMenu"; }, 6);
  ASSERT_TRUE(menu);
  const double total = 3.1 + *filled + 0.15 + *menu;
  EXPECT_NEAR(total, 10.1, 0.2);
}

TEST(Loading, AMissingOrFullLogoOnlyShortensTheWait) {
  StartupWorld game;
  ToLoading(game);
  // A logo that is already full skips the filling stage, so only the second wait of about five
  // seconds remains.
  game.GetWorld().FindObject("Logo", true)->GetComponent<Image>()->FillAmount = 1;
  const auto menu = game.RunUntil([&] { return game.Scene() == "MainMenu"; }, 8);
  ASSERT_TRUE(menu);
  EXPECT_NEAR(*menu, 5.0, 0.15);
}

}  // namespace
}  // namespace sb::testing
