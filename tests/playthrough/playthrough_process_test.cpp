// The real program played through the automation protocol: each mode's first level from the
// menu's choice to the result screen, driven with the real physics, and the level flow's other
// endings (pause, failure, time-up and the extra time paid by a video).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/automation_session.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

using nlohmann::json;

// Long frames keep the minutes of game time these levels need quick to run.
constexpr const char* kFrameSeconds = "0.05";

class Session : public test::AutomationSession {
 public:
  explicit Session(const std::filesystem::path& dir)
      : AutomationSession(dir, {"--frame-dt", kFrameSeconds}) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() { Quit(); }

  json Bus() { return Must({{"op", "bus"}}); }
  void Advance(double seconds) { Must({{"op", "advance"}, {"seconds", seconds}}); }
  int Store(const std::string& key) {
    const json v = Must({{"op", "store_get"}, {"key", key}, {"type", "int"}})["value"];
    return v.is_null() ? -1 : v.get<int>();
  }

  // Through the consent and loading scenes and the menu to the chosen level, as a player.
  // `mode`: 0 passenger, 1 parking, 2 multistorey.
  void OpenLevel(int mode, int level) {
    const char* modes[] = {"Passenger", "Parking", "Multistorey"};
    Must({{"op", "store_set"}, {"key", "Tutorial"}, {"int", 1}});
    if (mode > 0)
      Must({{"op", "store_set"}, {"key", std::string(modes[mode]) + "ModeIsLock"}, {"int", 0}});
    // Interstitials stay away unless a test asks for them.
    Must({{"op", "ads"}, {"interstitial", "nofill"}});
    WaitActive("Non_EEA_And_Unknown_RegionPrivacyHolder", 5);
    Must({{"op", "click"}, {"handler", "Non_EEA_AgreedAndProceed"}});
    Must({{"op", "wait"}, {"until", {{"scene", "MainMenu"}}}, {"timeout", 20}});
    ChooseFromMainMenu(mode, level);
    Must({{"op", "wait"}, {"until", {{"scene", "GamePlay"}}}, {"timeout", 12}});
  }

  // After the opening (and its cut-scenes in passenger levels), the engine runs.
  void StartEngine() {
    WaitActive("EngineStartButton", 30);
    WaitActive("LoadingPanel", 5, false);
    Must({{"op", "click"}, {"handler", "OnEngineStartButtonClick"}});
    EXPECT_TRUE(Active("PlayPanel"));
    EXPECT_EQ(Bus()["engineRunning"], true);
  }

  // Full throttle for a while, then the brakes: the physics moves the bus forward.
  void DriveALittle() {
    const double startZ = Bus()["position"][2].get<double>();
    Must({{"op", "input"}, {"throttle", 1}});
    Advance(3);
    const json moving = Bus();
    EXPECT_GT(moving["speed"].get<double>(), 5) << moving;
    EXPECT_GT(moving["position"][2].get<double>(), startZ + 3) << moving;
    Must({{"op", "input"}, {"throttle", 0}, {"brake", 1}});
    Advance(3);
    EXPECT_LT(Bus()["speed"].get<double>(), 0.5);
    Must({{"op", "input"}, {"brake", 0}});
  }

  // A real drive up the street: full throttle, then the brakes in time to stand still with
  // the bus's middle near `z` (the bus faces north, +Z).
  void DriveNorthTo(double z) {
    Must({{"op", "input"}, {"throttle", 1}, {"brake", 0}});
    for (int i = 0; i < 400; ++i) {
      const json b = Bus();
      const double speed = b["speed"].get<double>() / 3.6;
      // Braking from v takes about v^2 / 8 metres.
      if (b["position"][2].get<double>() + speed * speed / 8 + 1 >= z) break;
      Advance(0.1);
    }
    Must({{"op", "input"}, {"throttle", 0}, {"brake", 1}});
    for (int i = 0; i < 100 && Bus()["speed"].get<double>() > 0.3; ++i) Advance(0.1);
    Must({{"op", "input"}, {"brake", 0}});
  }

  void ExpectResult(const std::string& reward) {
    WaitActive("LevelCompleteCanvas", 20);
    EXPECT_EQ(Must({{"op", "get"}, {"path", "TotalRewardText"}})["text"], reward);
    EXPECT_EQ(Must({{"op", "scene"}})["scene"], "GamePlay");
  }
};

TEST(Playthrough, PickUpLevelChildrenWalkOnAndSitDown) {
  test::TempDir dir;
  Session s(dir.Path());
  s.OpenLevel(0, 1);
  EXPECT_EQ(s.Bus()["path"], "Bus1");
  s.StartEngine();

  // The first level's stop is up the street, past one crossing.
  const std::string stop = "First Stop/Stop1";
  const json at = s.Must({{"op", "get"}, {"path", stop}})["position"];
  EXPECT_GT(at[2].get<double>(), s.Bus()["position"][2].get<double>() + 50);
  s.DriveNorthTo(at[2].get<double>());
  // The stop bar fills while the bus stands on the stop; then the bus is held and the door
  // button appears.
  s.WaitActive("OpenGateButton", 6);
  EXPECT_EQ(s.Bus()["kinematic"], true);
  s.Must({{"op", "click"}, {"handler", "OnOpenBusDoorButtonClick"}});
  // Before the children set off, they wait on the pavement to the right of the stop.
  const std::string boy = stop + "/Passengers/Boy1";
  EXPECT_NEAR(s.Must({{"op", "get"}, {"path", boy}})["position"][0].get<double>(),
              at[0].get<double>() + 3.4, 0.01);
  // Seated children ride on their seats in the bus.
  s.Must({{"op", "wait"},
          {"until",
           {{"path", "Bus1/GroundToBusWaypoints/BoardingPath2/Waypoint3/Girl1"}, {"active", true}}},
          {"timeout", 20}});
  s.ExpectResult("100");
  EXPECT_EQ(s.Store("PassengerLevel1IsCompleted"), 1);
  EXPECT_EQ(s.Store("PassengerLevel2IsLocked"), 0);
}

TEST(Playthrough, DropOffLevelChildrenWalkOffTheBus) {
  test::TempDir dir;
  Session s(dir.Path());
  // Level 5 drops its children off; they ride along from the start.
  for (const char* key : {"PassengerLevel2IsLocked", "PassengerLevel5IsLocked"}) {
    s.Must({{"op", "store_set"}, {"key", key}, {"int", 0}});
  }
  s.OpenLevel(0, 5);
  const std::string seated = "Bus1/DummyKidsOnBus/Level5/Girl1";
  s.StartEngine();
  EXPECT_TRUE(s.Active(seated));
  s.Must({{"op", "teleport"}, {"path", "Home Time/Stop1"}});
  s.WaitActive("OpenGateButton", 5);
  s.Must({{"op", "click"}, {"handler", "OnOpenBusDoorButtonClick"}});
  // Each child leaves at the end of its path; the second stop appears after the first.
  s.WaitActive(seated, 20, false);
  EXPECT_TRUE(s.Active("Bus1/DummyKidsOnBus/Level5/Boy2"));
  s.WaitActive("Home Time/Stop2", 5);
  s.Must({{"op", "teleport"}, {"path", "Home Time/Stop2"}});
  s.WaitActive("OpenGateButton", 5);
  s.Must({{"op", "click"}, {"handler", "OnOpenBusDoorButtonClick"}});
  s.WaitActive("Bus1/DummyKidsOnBus/Level5/Boy2", 20, false);
  s.ExpectResult("250");
}

TEST(Playthrough, ParkingAndMultistoreyLevelsEndInTheBay) {
  for (const int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    test::TempDir dir;
    Session s(dir.Path());
    s.OpenLevel(mode, 1);
    const std::string level = mode == 1 ? "Kerbside" : "Ground Floor";
    s.StartEngine();
    // The gear lever: reverse lights its glow and puts the bus in reverse, drive goes back.
    s.Must({{"op", "input"}, {"lever", 1}});
    EXPECT_TRUE(s.Active("RGlow"));
    s.Advance(0.5);
    EXPECT_EQ(s.Bus()["gear"], -1);
    s.Must({{"op", "input"}, {"lever", 0}});
    EXPECT_TRUE(s.Active("DGlow"));
    s.DriveALittle();

    // The first levels have one checkpoint, then the bay.
    EXPECT_TRUE(s.Active(level + "/CheckPoint1"));
    EXPECT_FALSE(s.Active(level + "/ParkingPoint"));
    s.Must({{"op", "teleport"}, {"path", level + "/CheckPoint1"}});
    s.WaitActive(level + "/ParkingPoint", 2);
    EXPECT_FALSE(s.Active(level + "/CheckPoint1"));
    // Standing square in the bay, all four sensors see their marks.
    s.Must({{"op", "teleport"}, {"path", level + "/ParkingPoint"}});
    s.ExpectResult(mode == 1 ? "100" : "150");
  }
}

TEST(Playthrough, ABusAskewInTheBayIsOfferedAutoPark) {
  test::TempDir dir;
  Session s(dir.Path());
  s.OpenLevel(1, 1);
  s.StartEngine();
  s.Must({{"op", "teleport"}, {"path", "Kerbside/CheckPoint1"}});
  s.WaitActive("Kerbside/ParkingPoint", 2);
  // The front of the bus on the bay, its back sensors short of the marks.
  s.Must({{"op", "teleport"}, {"path", "Kerbside/ParkingPoint/FL"}});
  s.WaitActive("AutoParkButton", 2);
  s.Advance(2);
  EXPECT_FALSE(s.Active("LevelCompleteCanvas"));
}

TEST(Playthrough, PauseStopsTheClockAndResumeGoesOn) {
  test::TempDir dir;
  Session s(dir.Path());
  s.OpenLevel(0, 1);
  s.StartEngine();
  s.Must({{"op", "click"}, {"handler", "OnPauseButtonClick"}});
  json r = s.WaitActive("PausePanel", 5);
  EXPECT_EQ(r["timeScale"], 0.0);
  const double paused = r["time"].get<double>();
  s.Advance(2);
  EXPECT_EQ(s.Must({{"op", "advance"}, {"frames", 1}})["time"].get<double>(), paused);
  s.Must({{"op", "click"}, {"handler", "OnResumeButtonClick"}});
  r = s.Must({{"op", "advance"}, {"seconds", 1}});
  EXPECT_EQ(r["timeScale"], 1.0);
  EXPECT_GT(r["time"].get<double>(), paused);
  EXPECT_FALSE(s.Active("PausePanel"));
  EXPECT_TRUE(s.Active("PlayPanel"));
}

TEST(Playthrough, WaterAndAWaitingChildLoseTheLevel) {
  for (const auto& [target, title] :
       {std::pair{"CityEnvironment/Blocks/Water", "Level failed: the bus went into the water"},
        std::pair{"First Stop/Stop1/Passengers/Girl1", "Level failed: the bus hit a child"}}) {
    SCOPED_TRACE(target);
    test::TempDir dir;
    Session s(dir.Path());
    s.OpenLevel(0, 1);
    s.StartEngine();
    s.Must({{"op", "teleport"}, {"path", target}});
    const json r = s.WaitActive("LevelFailPanel", 10);
    EXPECT_EQ(r["timeScale"], 0.0);
    // The panel says why.
    EXPECT_EQ(s.Must({{"op", "get"}, {"path", "LevelFailPanelTitle"}})["text"], title);
    EXPECT_EQ(s.Store("PassengerLevel1IsCompleted"), -1);
    // The level can be played again from the failure panel.
    s.Must({{"op", "click"}, {"handler", "OnReplayButtonClick"}});
    s.Must({{"op", "wait"},
            {"until", {{"path", "LevelFailPanel"}, {"active", false}}},
            {"timeout", 5}});
    EXPECT_EQ(s.Must({{"op", "scene"}})["scene"], "GamePlay");
  }
}

TEST(Playthrough, TimeUpWhenTheExtraTimeIsDeclined) {
  test::TempDir dir;
  Session s(dir.Path());
  s.OpenLevel(0, 1);
  s.StartEngine();
  // Level 1 allows one minute.
  s.WaitActive("ExtraSecondsPopup", 70);
  s.Must({{"op", "click"}, {"handler", "OnSkipRewardedInterClick"}});
  s.WaitActive("TimeUpPanel", 5);
  EXPECT_FALSE(s.Active("ExtraSecondsPopup"));
  EXPECT_EQ(s.Store("PassengerLevel1IsCompleted"), -1);
}

TEST(Playthrough, ARewardedVideoBuysThirtySecondsMore) {
  test::TempDir dir;
  Session s(dir.Path());
  s.OpenLevel(0, 1);
  s.Must({{"op", "ads"}, {"rewarded_interstitial", "fill"}, {"rewarded_outcome", "reward"}});
  s.StartEngine();
  s.WaitActive("ExtraSecondsPopup", 130);
  EXPECT_EQ(s.Must({{"op", "advance"}, {"frames", 1}})["timeScale"], 0.0);
  // The offer counts down in real time and then plays the video, watched to its end.
  s.WaitActive("AdOverlay", 15);
  s.WaitActive("AdOverlay", 40, false);
  const json r = s.Must({{"op", "advance"}, {"seconds", 1.5}});
  EXPECT_EQ(r["timeScale"], 1.0);
  EXPECT_FALSE(s.Active("ExtraSecondsPopup"));
  EXPECT_FALSE(s.Active("TimeUpPanel"));
  EXPECT_EQ(s.Must({{"op", "get"}, {"path", "TimeText"}})["text"], "00:30");
  // And when those run out too, the offer comes back.
  s.WaitActive("ExtraSecondsPopup", 40);
}

}  // namespace
}  // namespace sb
