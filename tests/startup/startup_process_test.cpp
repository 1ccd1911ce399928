// The real program from a fresh data directory, driven over the automation protocol as a
// player would pass the start-up scenes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/automation_session.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

using nlohmann::json;

using Session = test::AutomationSession;

TEST(StartupProcess, FreshInstallOfflineThroughTheNoticeAndLoadingToTheMainMenu) {
  // The directory outlives both sessions, so the second start reads what the first one stored.
  test::TempDir dir;
  Session s(dir.Path());
  EXPECT_EQ(s.Ask({{"id", 1}, {"op", "hello"}})["scene"], "Consent");
  s.Ask({{"id", 2}, {"op", "network"}, {"reachable", false}});
  // The gate checks at 1 s and then every 3 s. Five seconds cover two checks without a connection,
  // and the next one, at 7 s, falls within the 3.1 s wait below.
  s.Ask({{"id", 3}, {"op", "advance"}, {"seconds", 5}});
  json r = s.Ask({{"id", 4}, {"op", "get"}, {"path", "ConsentCanvas/NoInternetPopup"}});
  EXPECT_EQ(r["activeInHierarchy"], true) << r;
  r = s.Ask({{"id", 5}, {"op", "store_get"}, {"key", "IsUmpChecked"}, {"type", "string"}});
  EXPECT_EQ(r["value"], "No");

  s.Ask({{"id", 6}, {"op", "network"}, {"reachable", true}});
  r = s.Ask({{"id", 7},
             {"op", "wait"},
             {"until", {{"path", "Non_EEA_And_Unknown_RegionPrivacyHolder"}, {"active", true}}},
             {"timeout", 3.1}});
  ASSERT_EQ(r["ok"], true) << r;
  // The click names a handler, and the reply tells which button took it, so the full path below
  // pins down the right one.
  r = s.Ask({{"id", 8}, {"op", "click"}, {"handler", "Non_EEA_AgreedAndProceed"}});
  EXPECT_EQ(r["clicked"],
            "ConsentCanvas/PrivacyPanel/Non_EEA_And_Unknown_RegionPrivacyHolder/AgreeButton");
  // The time limits leave a little room above the real waits: five seconds at the gate, about ten
  // in the loading scene.
  r = s.Ask({{"id", 9}, {"op", "wait"}, {"until", {{"scene", "Loading"}}}, {"timeout", 5.5}});
  ASSERT_EQ(r["ok"], true) << r;
  r = s.Ask({{"id", 10}, {"op", "wait"}, {"until", {{"scene", "MainMenu"}}}, {"timeout", 11}});
  ASSERT_EQ(r["ok"], true) << r;
  for (const char* name : {"GameManager", "SoundManager", "AdsManager", "CPManager",
                           "AnalyticsManager", "FeedbackMoreGamesGenericShareManager"}) {
    EXPECT_EQ(s.Ask({{"id", 11}, {"op", "get"}, {"path", name}})["ok"], true) << name;
  }
  r = s.Ask({{"id", 12}, {"op", "store_get"}, {"key", "IsUmpChecked"}, {"type", "string"}});
  EXPECT_EQ(r["value"], "Yes");
  // The first process has to end before the second opens the same data directory.
  EXPECT_EQ(s.Quit(), 0);

  // The next start passes the gate without a notice.
  Session again(dir.Path());
  // One second is ample for a notice to appear, so its absence afterwards means that the gate did
  // not ask.
  r = again.Ask({{"id", 1}, {"op", "advance"}, {"seconds", 1}});
  r = again.Ask({{"id", 2}, {"op", "get"}, {"path", "Non_EEA_And_Unknown_RegionPrivacyHolder"}});
  EXPECT_EQ(r["activeInHierarchy"], false);
  r = again.Ask({{"id", 3}, {"op", "wait"}, {"until", {{"scene", "Loading"}}}, {"timeout", 5.5}});
  EXPECT_EQ(r["ok"], true) << r;
  EXPECT_EQ(again.Quit(), 0);
}

}  // namespace
}  // namespace sb
