// The automation request that scripts the house-ad network, and pressing the ad overlay
// through the protocol.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/automation/automation_context.h"
#include "app/automation/automation_server.h"
#include "app/automation/op_catalog.h"
#include "app/headless_runner.h"
#include "tests/ads/ads_test_world.h"

namespace sb::testing {
namespace {

using nlohmann::json;
using Kind = HouseAdNetwork::Kind;
using Outcome = HouseAdNetwork::RewardedOutcome;

// The constructor body runs after every member is built, so the ops are registered on a finished
// server.
class AdsOpsTest : public ::testing::Test {
 protected:
  AdsOpsTest() { OpCatalog::RegisterAll(server_); }
  // The parse throws on a reply that is not JSON, so each request also checks the form of its
  // answer.
  json Ask(const std::string& line) { return json::parse(server_.HandleLine(line)); }

  // Declaration order matters: the runner needs the world, the context needs both and the server
  // needs the context. Destruction runs the other way round.
  AdsTestWorld t_;
  HeadlessRunner runner_{t_.world, 0.05};
  AutomationContext context_{t_.world, runner_};
  AutomationServer server_{context_};
};

TEST_F(AdsOpsTest, SetsFillAndOutcomeFromNowOn) {
  EXPECT_EQ(Ask(R"({"op":"ads","interstitial":"nofill","rewarded_outcome":"close"})")["ok"], true);
  EXPECT_FALSE(t_.network->Fills(Kind::Interstitial));
  EXPECT_TRUE(t_.network->Fills(Kind::Rewarded));
  EXPECT_EQ(t_.network->GetRewardedOutcome(), Outcome::Close);
  EXPECT_EQ(
      Ask(R"({"op":"ads","interstitial":"fill","rewarded":"nofill","rewarded_interstitial":"nofill"})")
          ["ok"],
      true);
  EXPECT_TRUE(t_.network->Fills(Kind::Interstitial));
  EXPECT_FALSE(t_.network->Fills(Kind::Rewarded));
  EXPECT_FALSE(t_.network->Fills(Kind::RewardedInterstitial));
}

// The second and third lines pair a valid "rewarded":"nofill" with a bad value. Rewarded must
// still fill afterwards, so a request has to be checked whole before any part of it is applied.
TEST_F(AdsOpsTest, BadRequestsChangeNothing) {
  const char* bad[] = {
      R"({"op":"ads"})",
      R"({"op":"ads","rewarded":"nofill","interstitial":"maybe"})",
      R"({"op":"ads","rewarded":"nofill","rewarded_outcome":"skip"})",
      R"({"op":"ads","rewarded":false})",
  };
  // The lines share one world, so a change that slipped through from one line would fail the later
  // ones too.
  for (const char* line : bad) {
    const json reply = Ask(line);
    EXPECT_EQ(reply["ok"], false) << line;
    EXPECT_TRUE(reply["error"].is_string()) << line;
    EXPECT_TRUE(t_.network->Fills(Kind::Rewarded)) << line;
    EXPECT_EQ(t_.network->GetRewardedOutcome(), Outcome::Reward) << line;
  }
}

TEST_F(AdsOpsTest, TheOverlayClosesThroughItsHandlerOnceAllowed) {
  AdsManager& ads = t_.Initialized();
  ads.ShowInterstitial();
  t_.Run(1.05);
  ASSERT_NE(t_.network->ShowingOverlay(), nullptr);
  EXPECT_EQ(Ask(R"({"op":"get","path":"PersistentCanvas/AdOverlay/AdCountdown"})")["text"],
            "Close in 3");
  EXPECT_EQ(Ask(R"({"op":"click","handler":"CloseAd"})")["ok"], false);  // not yet
  // Three more seconds use up the countdown, so the same click that was refused above now reaches
  // the button.
  t_.Run(3);
  EXPECT_EQ(Ask(R"({"op":"click","handler":"CloseAd"})")["clicked"],
            "PersistentCanvas/AdOverlay/AdCloseButton");
  // Two frames pass so that the close can reach the manager before it is asked whether to move on.
  t_.Run(0.1);
  EXPECT_TRUE(ads.MoveOnAfterAd());
}

}  // namespace
}  // namespace sb::testing
