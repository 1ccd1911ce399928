/*
 * Drives the start-up consent gate on a virtual clock and checks which notice it shows, what it
 * stores and when it moves to the loading scene. Each test builds its own StartupWorld and loads
 * the "Consent" scene; stored answers and service settings have to be in place before that load,
 * because the gate decides from them. The tests then run time, press buttons by handler name and
 * read the outcome from the store, the active objects and the scene name. Loading "Consent" again
 * in the same world plays the next start, since the store is kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/consent/built_in_consent_service.h"
#include "services/ads_manager.h"
#include "tests/startup/startup_world.h"

namespace sb::testing {
namespace {

using Json = nlohmann::json;

constexpr const char* kNonEeaNotice = "Non_EEA_And_Unknown_RegionPrivacyHolder";
constexpr const char* kEeaNotice = "EEA_Region_AskingForConsentHolder";

// A key that was never written reads as "<missing>", so it cannot be mistaken for a stored empty
// string or a stored "No".
std::string Stored(StartupWorld& game, const char* key) {
  return game.Store().FindString(key).value_or("<missing>");
}

// Both halves matter: the notices sit under the privacy panel, so the loading panel alone would
// not prove that the gate stopped asking.
bool Proceeding(StartupWorld& game) {
  return game.IsActive("ConsentCanvas/LoadingPanel") && !game.IsActive("PrivacyPanel");
}

TEST(ConsentCheck, FirstStartOfflineStoresKeysWaitsAndGoesOnWithinThreeSecondsOfTheConnection) {
  StartupWorld game;
  game.Os().SetReachable(false);
  game.Load("Consent");
  EXPECT_EQ(Stored(game, "IsUmpChecked"), "No");
  EXPECT_EQ(Stored(game, "PlayerRegion"), "Non_EEA");

  game.Run(10);
  EXPECT_TRUE(game.IsActive("ConsentCanvas/NoInternetPopup"));
  EXPECT_FALSE(game.IsActive(kNonEeaNotice));
  EXPECT_FALSE(Proceeding(game));

  // Back just after a check (at 1 s, then every 3 s): the next one, ~3 s later, finds it.
  game.Run(3.05);
  // With checks at 1, 4, 7, 10 and 13 s, the clock now stands at about 13.05 s, so the check at 16
  // s is some 2.95 s away.
  game.Os().SetReachable(true);
  const auto took = game.RunUntil([&] { return game.IsActive(kNonEeaNotice); }, 3.1);
  ASSERT_TRUE(took) << "the gate did not go on by itself";
  // The search above runs to 3.1 s, slightly past this limit, so a check that comes a little late
  // is reported here with its time.
  EXPECT_LE(*took, 3.0);
  EXPECT_FALSE(game.IsActive("ConsentCanvas/NoInternetPopup"));
  // The connection only brings up the notice. The answer stays "No" until the player agrees.
  EXPECT_EQ(Stored(game, "IsUmpChecked"), "No");
}

TEST(ConsentCheck, OutsideTheRegionAgreeingOnceLetsEveryLaterStartThrough) {
  StartupWorld game;
  game.Load("Consent");
  EXPECT_TRUE(game.IsActive("CheckingHolder"));
  game.Run(0.2);
  ASSERT_TRUE(game.IsActive(kNonEeaNotice));
  EXPECT_FALSE(game.IsActive(kEeaNotice));
  // Under the see-through notice it showed as a stray box.
  EXPECT_FALSE(game.IsActive("CheckingHolder"));
  ASSERT_TRUE(game.Press("Non_EEA_AgreedAndProceed"));
  EXPECT_EQ(Stored(game, "IsUmpChecked"), "Yes");
  EXPECT_EQ(Stored(game, "PlayerRegion"), "Non_EEA");
  // The consent service keeps its own status in the same store, apart from the game's two keys.
  EXPECT_EQ(game.Store().FindInt("ConsentSdk.Status"), 1);
  game.Run(0.1);
  EXPECT_TRUE(Proceeding(game));

  // The next start: no notice at all.
  game.Load("Consent");
  game.Run(0.2);
  EXPECT_FALSE(game.IsActive(kNonEeaNotice));
  EXPECT_TRUE(Proceeding(game));
}

TEST(ConsentCheck, InsideTheRegionTheFormDecidesAndAFailedFormAsksAgainAtTheNextStart) {
  StartupWorld game(Json{{"consent.region", "EEA"}, {"consent.fail_form", true}});
  game.Load("Consent");
  game.Run(0.2);
  ASSERT_TRUE(game.IsActive(kEeaNotice));
  EXPECT_FALSE(game.IsActive(kNonEeaNotice));
  EXPECT_FALSE(game.IsActive("CheckingHolder"));
  ASSERT_TRUE(game.Press("EEA_AgreedAndProceed"));
  game.Run(0.5);
  // A failed form does not hold the player back: the gate goes on and shows an error, but leaves
  // the answer at "No", which is why the next load asks again.
  EXPECT_TRUE(Proceeding(game));
  EXPECT_TRUE(game.IsActive("PersistentCanvas/UpdateGdprConsentError"));
  EXPECT_EQ(Stored(game, "IsUmpChecked"), "No");
  EXPECT_EQ(Stored(game, "PlayerRegion"), "Non_EEA");

  game.Load("Consent");
  game.Run(0.2);
  EXPECT_TRUE(game.IsActive(kEeaNotice));
}

TEST(ConsentCheck, InsideTheRegionAnAcceptedFormIsRememberedByTheAdsManager) {
  StartupWorld game(Json{{"consent.region", "EEA"}});
  game.Load("Consent");
  game.Run(0.2);
  // Inside the region agreeing takes two steps: this press opens the form, and the stored answer
  // changes once the form is accepted.
  ASSERT_TRUE(game.Press("EEA_AgreedAndProceed"));
  game.Run(0.2);
  ASSERT_TRUE(game.IsActive("ConsentForm"));
  ASSERT_TRUE(game.Press("ConsentAccept"));
  game.Run(0.5);
  EXPECT_EQ(Stored(game, "IsUmpChecked"), "Yes");
  EXPECT_EQ(Stored(game, "PlayerRegion"), "EEA");
  EXPECT_TRUE(AdsManager::Instance(game.GetWorld())->IsAdSdkInitialized());

  game.Load("Consent");
  game.Run(0.2);
  EXPECT_FALSE(game.IsActive(kEeaNotice));
  EXPECT_TRUE(Proceeding(game));
}

// Every path the gate can take ends in proceeding or in a notice that leads there.
TEST(ConsentCheck, StoredAnswersAndConsentReportsLeadToANoticeOrOn) {
  // One row gives the service settings and the values seeded before the load, then the expected
  // notice. A nullptr or -1 leaves the key unwritten, which is a different input from an empty or
  // zero value.
  struct Case {
    const char* Name;
    const char* Region;  // the consent service's region
    bool FailUpdate;
    const char* Checked;  // stored "IsUmpChecked", or nullptr for none
    const char* PlayerRegion;
    int ServiceStatus;   // stored by the consent service, -1 for none
    const char* Notice;  // shown, or nullptr when the gate goes straight on
  };
  // A "Yes" counts only with a known region and exact spelling: "Mars" and "yes" both bring the
  // notice back. Status 3 lets the player through even when the game's own answer is "No", and a
  // failed update goes on without asking.
  const Case cases[] = {
      {"failed update goes on", "EEA", true, nullptr, nullptr, -1, nullptr},
      {"returning EEA player", "EEA", false, "Yes", "EEA", 3, nullptr},
      {"unknown stored region asks again", "other", false, "Yes", "Mars", -1, kNonEeaNotice},
      {"case differs: asks again", "other", false, "yes", "Non_EEA", -1, kNonEeaNotice},
      {"consent obtained without our keys", "EEA", false, "No", "Non_EEA", 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new world for each row keeps one row's stored keys out of the next.
    StartupWorld game(Json{{"consent.region", c.Region}, {"consent.fail_update", c.FailUpdate}});
    if (c.Checked) game.Store().SetString("IsUmpChecked", c.Checked);
    if (c.PlayerRegion) game.Store().SetString("PlayerRegion", c.PlayerRegion);
    if (c.ServiceStatus >= 0)
      game.Store().SetInt(BuiltInConsentService::kStatusKey, c.ServiceStatus);
    game.Load("Consent");
    game.Run(0.2);
    if (c.Notice) {
      EXPECT_TRUE(game.IsActive(c.Notice));
      EXPECT_FALSE(Proceeding(game));
    } else {
      EXPECT_FALSE(game.IsActive(kNonEeaNotice));
      EXPECT_FALSE(game.IsActive(kEeaNotice));
      EXPECT_TRUE(Proceeding(game));
    }
    // Nothing but the agree button writes the answer.
    EXPECT_EQ(Stored(game, "IsUmpChecked"), c.Checked ? c.Checked : "No");
  }
}

TEST(ConsentCheck, LoadsTheLoadingSceneAfterFiveSecondsOfRealTimeEvenWhilePaused) {
  StartupWorld game;
  game.Store().SetString("IsUmpChecked", "Yes");
  game.Store().SetString("PlayerRegion", "Non_EEA");
  game.Load("Consent");
  game.GetWorld().Frame(StartupWorld::kFrame);
  ASSERT_TRUE(Proceeding(game));
  game.GetWorld().GetTime().SetTimeScale(0);
  // The single frame plus 4.9 s stays just short of five seconds, and the next 0.2 s crosses it.
  // Game time stands still throughout, so a wait counted in scaled time would never end.
  game.Run(4.9);
  EXPECT_EQ(game.Scene(), "Consent");
  game.Run(0.2);
  EXPECT_EQ(game.Scene(), "Loading");
  EXPECT_EQ(game.GetWorld().SceneIndex(), 1);
}

TEST(ConsentCheck, PrivacyLinkOpensThePrivacyPageAndASecondAgreeChangesNothing) {
  StartupWorld game;
  game.Load("Consent");
  game.Run(0.2);
  ASSERT_TRUE(game.Press("ShowPrivacyPolicy"));
  EXPECT_EQ(game.Os().OpenedUrls(), std::vector<std::string>{"https://www.example.com/privacy"});

  // The pointer is kept so that the second click reaches the same button directly, without a new
  // check that it can still be pressed.
  Button* agree =
      ButtonFinder::TopmostPressable(game.GetWorld(), "Non_EEA_AgreedAndProceed", std::nullopt);
  ASSERT_NE(agree, nullptr);
  agree->Click();
  // Changing the stored region between the clicks makes a second write visible: a repeated agree
  // would put "Non_EEA" back.
  game.Store().SetString("PlayerRegion", "changed");
  agree->Click();  // a double tap in the same frame
  EXPECT_EQ(Stored(game, "PlayerRegion"), "changed");
  game.Run(5.1);
  EXPECT_EQ(game.Scene(), "Loading");
}

}  // namespace
}  // namespace sb::testing
