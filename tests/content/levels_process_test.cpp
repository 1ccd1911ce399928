// Every designed level and the tutorial opened in the real program through the menu, as a
// player opens them: the bus stands on the level's start on a road (or a deck of the car park),
// the level's environment and weather are up and its first destination is shown.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/minimap/road_network_loader.h"
#include "scenes/content_reader.h"
#include "scenes/level_data_file.h"
#include "scenes/play_content.h"
#include "tests/support/automation_session.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

using nlohmann::json;

class Session : public test::AutomationSession {
 public:
  explicit Session(const std::filesystem::path& dir)
      : AutomationSession(dir, {"--frame-dt", "0.05"}) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() { Quit(); }

  json Get(const std::string& path) { return Must({{"op", "get"}, {"path", path}}); }
  void WaitScene(const std::string& scene, double timeout) {
    Must({{"op", "wait"}, {"until", {{"scene", scene}}}, {"timeout", timeout}});
  }
  void ThroughConsent() {
    Must({{"op", "ads"}, {"interstitial", "nofill"}});
    WaitActive("Non_EEA_And_Unknown_RegionPrivacyHolder", 5);
    Must({{"op", "click"}, {"handler", "Non_EEA_AgreedAndProceed"}});
    WaitScene("MainMenu", 20);
  }
  // From the main menu to level `level` (1-based) of `mode` (0 passenger, 1 parking, 2
  // multistorey).
  void Choose(int mode, int level) {
    // Back from a level, the menu may first offer a video for coins.
    Must({{"op", "advance"}, {"seconds", 0.5}});
    if (Active("RewardedInterPopup"))
      Must({{"op", "click"}, {"handler", "OnSkipRewardedInterClick"}});
    ChooseFromMainMenu(mode, level);
  }
};

double Flat(const json& a, const json& b) {
  return std::hypot(a[0].get<double>() - b[0].get<double>(),
                    a[2].get<double>() - b[2].get<double>());
}

// One mode per test, so the three run side by side.
class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, OpensOnItsStartWithItsWeatherAndFirstDestination) {
  const int mode = GetParam();
  const auto dir = PlayContent::Directory(nullptr);
  const LevelDataFile levels = LevelDataFile::Load(dir / "levels.json");
  const RoadNetwork roads = RoadNetworkLoader::Load(dir / "town/roads.json");
  test::TempDir data;
  Session s(data.Path());
  s.Must({{"op", "store_set"}, {"key", "Tutorial"}, {"int", 1}});
  const char* modes[] = {"Passenger", "Parking", "Multistorey"};
  if (mode > 0) {
    s.Must({{"op", "store_set"}, {"key", std::string(modes[mode]) + "ModeIsLock"}, {"int", 0}});
  }
  for (int n = 2; n <= 15; ++n) {
    s.Must({{"op", "store_set"},
            {"key", std::string(modes[mode]) + "Level" + std::to_string(n) + "IsLocked"},
            {"int", 0}});
  }
  // The town's traffic is not what this test looks at, and it costs every level's opening.
  s.Must({{"op", "store_set"}, {"key", "Traffic"}, {"int", 0}});
  s.ThroughConsent();
  const std::vector<LevelDataFile::Level>* lists[] = {&levels.Passenger, &levels.Parking,
                                                      &levels.Multistorey};
  {
    for (std::size_t i = 0; i < lists[mode]->size(); ++i) {
      const LevelDataFile::Level& level = (*lists[mode])[i];
      SCOPED_TRACE(level.Title);
      s.Choose(mode, static_cast<int>(i + 1));
      s.WaitScene("GamePlay", 12);
      // The weather is applied with the loading cover's removal, 2 s in.
      s.WaitActive("LoadingPanel", 6, false);
      const json bus = s.Must({{"op", "bus"}});
      const json start = s.Get(level.Title + "/LevelStartPosition")["position"];
      EXPECT_LT(Flat(bus["position"], start), 0.5) << bus.dump();
      EXPECT_NEAR(bus["position"][1].get<double>(), start[1].get<double>(), 0.6);
      const bool city = mode < 2;
      EXPECT_EQ(s.Active("CityEnvironment"), city);
      EXPECT_EQ(s.Active("MultistoryEnvironment"), !city);
      if (city) {
        const auto& p = bus["position"];
        EXPECT_LE(
            roads.DistanceFromNetwork({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()}),
            0.5f);
      }
      EXPECT_EQ(s.Active("RainParticles"), level.Rainy && !level.Sunny);
      if (mode == 0) {
        EXPECT_TRUE(s.Active(level.Title + "/Stop1"));
        if (level.Stops.size() > 1) {
          EXPECT_FALSE(s.Active(level.Title + "/Stop2"));
        }
        EXPECT_EQ(s.Get("LevelTitleText")["text"], level.Title);
      } else {
        EXPECT_TRUE(s.Active(level.Title + "/CheckPoint1"));
        EXPECT_FALSE(s.Active(level.Title + "/ParkingPoint"));
      }
      // Home again from the pause panel, once the opening has handed over to the driver.
      s.WaitActive("EngineStartButton", 20);
      s.Must({{"op", "click"}, {"handler", "OnEngineStartButtonClick"}});
      s.Must({{"op", "click"}, {"handler", "OnPauseButtonClick"}});
      s.WaitActive("PausePanel", 5);
      s.Must({{"op", "click"}, {"handler", "OnHomeButtonClick"}});
      s.WaitScene("MainMenu", 10);
    }
  }
}

std::string ModeName(const ::testing::TestParamInfo<int>& info) {
  const char* names[] = {"Passenger", "Parking", "Multistorey"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Values(0, 1, 2), ModeName);

TEST(Levels, TheTutorialOpensOnItsCourse) {
  test::TempDir data;
  Session s(data.Path());
  s.ThroughConsent();
  s.Choose(0, 1);
  s.WaitScene("Tutorial", 12);
  s.WaitActive("LetsGoButton", 30);
  s.Must({{"op", "click"}, {"handler", "OnLetsGoButtonClick"}});
  const json bus = s.Must({{"op", "bus"}});
  EXPECT_EQ(bus["path"], "TutorialBus1");
  EXPECT_LT(Flat(bus["position"], json::array({0, 0, 0})), 0.5) << bus.dump();
  // The course: its barriers up, three checkpoints waiting for the taught controls, the
  // pick-up point and the bay hidden until their turn.
  EXPECT_TRUE(s.Active("Barriers"));
  for (const char* hidden : {"CheckPoint1", "CheckPoint3", "PickPoint", "ParkingPoint"}) {
    EXPECT_FALSE(s.Active(hidden)) << hidden;
  }
  EXPECT_EQ(s.Must({{"op", "children"}, {"path", "PickPoint/Passengers"}})["children"].size(), 3u);
}

TEST(Levels, ABrokenLevelIsNotStarted) {
  test::TempDir data;
  // A levels file whose first level names a child nobody knows.
  json file = ContentReader::ReadFile(PlayContent::Directory(nullptr) / "levels.json");
  file["passenger"][0]["stops"][0]["children"][0] = "Nobody";
  const auto broken = data.Path() / "broken-levels.json";
  std::ofstream(broken) << file.dump();
  test::AutomationSession s(data.Path(),
                            {"--frame-dt", "0.05", "--set", "content.levels=" + broken.string()});
  s.Ask({{"op", "store_set"}, {"key", "Tutorial"}, {"int", 1}});
  s.Ask({{"op", "ads"}, {"interstitial", "nofill"}});
  s.WaitFor({{"path", "Non_EEA_And_Unknown_RegionPrivacyHolder"}, {"active", true}}, 5);
  s.Ask({{"op", "click"}, {"handler", "Non_EEA_AgreedAndProceed"}});
  ASSERT_EQ(s.WaitFor({{"scene", "MainMenu"}}, 20)["ok"], true);
  s.ChooseFromMainMenu(0, 1);
  ASSERT_EQ(s.WaitFor({{"scene", "GamePlay"}}, 12)["ok"], true);
  // Back in the menu at once, with the fault in the log; no bus was ever driven.
  const json back = s.WaitFor({{"scene", "MainMenu"}}, 2);
  EXPECT_EQ(back["ok"], true) << back.dump();
  EXPECT_EQ(s.Ask({{"op", "bus"}})["ok"], false);
  // The file mended while the game runs: the level is read again, not remembered broken.
  std::ofstream(broken)
      << ContentReader::ReadFile(PlayContent::Directory(nullptr) / "levels.json").dump(2);
  s.WaitFor({{"path", "PlayButton"}, {"active", true}}, 5);
  s.ChooseFromMainMenu(0, 1);
  ASSERT_EQ(s.WaitFor({{"scene", "GamePlay"}}, 12)["ok"], true);
  EXPECT_EQ(s.WaitFor({{"scene", "MainMenu"}}, 2)["ok"], false) << "the mended level was refused";
  EXPECT_EQ(s.Ask({{"op", "bus"}})["ok"], true);
  s.Quit();
  EXPECT_NE(s.Child().Stderr().find("\"First Stop\" cannot be played"), std::string::npos);
  EXPECT_NE(s.Child().Stderr().find("unknown child \"Nobody\""), std::string::npos);
}

}  // namespace
}  // namespace sb
