// The real game killed with SIGKILL at random microseconds inside each action that writes
// several keys, then started again: every restart must see all of the action or none of it.
// The default run kills a few times per action; SB_KILLS=N runs N kills per action.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "tests/support/automation_session.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Falls back to 2 when SB_KILLS is unset, not a number, zero or negative, since atoi gives 0 for
// text without a number. SB_KILLS=50 gives 50 and SB_KILLS=abc gives 2.
int KillsPerAction() {
  const char* text = std::getenv("SB_KILLS");
  const int kills = text ? std::atoi(text) : 0;
  return kills > 0 ? kills : 2;
}

// Each game gets the same seed and frame step, so the measured run and the killed runs start from
// the same settings.
class Game : public test::AutomationSession {
 public:
  explicit Game(const std::filesystem::path& dir)
      : AutomationSession(dir, {"--seed", "3", "--frame-dt", "0.05"}) {}

  // An empty argument is left out of the request altogether, not sent as an empty string.
  void Click(const std::string& handler, const std::string& arg = {}) {
    json request{{"op", "click"}, {"handler", handler}};
    if (!arg.empty()) request["arg"] = arg;
    Must(request);
  }
  void Teleport(const std::string& path) {
    Must({{"op", "teleport"}, {"path", path}});
    // Lets some game time pass, so the game can react to the new position before the next request
    // arrives.
    Must({{"op", "advance"}, {"seconds", 0.3}});
  }
  // The stored integer, or -1 when absent.
  int Stored(const std::string& key) {
    const json v = Must({{"op", "store_get"}, {"key", key}, {"type", "int"}})["value"];
    // The -1 keeps an absent key apart from a stored 0, which matters to the judges: a lock that
    // was never written must not look like an opened one.
    return v.is_null() ? -1 : v.get<int>();
  }
  // Through the consent scene to the menu's bus selection, as a player.
  void ReachBusSelection() {
    Must({{"op", "ads"}, {"interstitial", "nofill"}});
    WaitActive("Non_EEA_And_Unknown_RegionPrivacyHolder", 5);
    Click("Non_EEA_AgreedAndProceed");
    Must({{"op", "wait"}, {"until", {{"scene", "MainMenu"}}}, {"timeout", 20}});
    Click("OnMainMenuPlayClick");
    WaitActive("PlayButtonOnBusSelection", 6);
  }
};

// One action of the game: how to reach the moment before it, the request that performs it,
// and what a restarted game's store says of it.
struct Action {
  // Also becomes the suffix of the test's name, so it may hold only letters, digits and
  // underscores.
  const char* Name;
  std::function<void(Game&)> Prepare;
  json Perform;
  enum class Seen { Before, After, Half };
  std::function<Seen(Game&)> Judge;
};

using Seen = Action::Seen;

// Whatever matches neither complete state counts as Half. For the bus purchase, coins at 0 with
// the bus still locked fits neither test and so gives Half.
Seen Judged(bool before, bool after) {
  return before ? Seen::Before : after ? Seen::After : Seen::Half;
}

// The purchase changes three keys together: the coins go from 6000 to 0, the second bus is
// unlocked and it becomes the selected one. The lock test uses != 0, so an absent key (-1) still
// counts as locked, while SelectedBus has to be stored as 0 beforehand.
Action BuyingABus() {
  return {"BuyingABus",
          [](Game& g) {
            g.Must({{"op", "store_set"}, {"key", "Curreny"}, {"int", 6000}});
            g.ReachBusSelection();
            g.Click("OnBusSelectionRightArrowButtonClicked");
          },
          {{"op", "click"}, {"handler", "OnBuyBusWithCoinsButtonClicked"}},
          [](Game& g) {
            const int coins = g.Stored("Curreny");
            const int locked = g.Stored("Bus2IsLocked");
            const int selected = g.Stored("SelectedBus");
            return Judged(coins == 6000 && locked != 0 && selected == 0,
                          coins == 0 && locked == 0 && selected == 1);
          }};
}

// Plays the first parking level up to the panel whose closing is the action under test. The
// starting coins are set to 1000, so any larger amount afterwards shows the reward without tying
// the test to its exact size.
Action FinishingALevel() {
  return {"FinishingALevel",
          [](Game& g) {
            g.Must({{"op", "store_set"}, {"key", "Tutorial"}, {"int", 1}});
            g.Must({{"op", "store_set"}, {"key", "Curreny"}, {"int", 1000}});
            g.Must({{"op", "store_set"}, {"key", "ParkingModeIsLock"}, {"int", 0}});
            g.ReachBusSelection();
            g.Click("OnBusSelectionPlayClick");
            g.Click("OnModeSelectionClick", "1");
            g.Click("OnParkingLevelButtonClick", "1");
            g.Must({{"op", "wait"}, {"until", {{"scene", "GamePlay"}}}, {"timeout", 12}});
            g.WaitActive("EngineStartButton", 30);
            g.Must({{"op", "wait"},
                    {"until", {{"path", "LoadingPanel"}, {"active", false}}},
                    {"timeout", 5}});
            g.Click("OnEngineStartButtonClick");
            // Through whatever checkpoints the level has, then into the bay.
            for (int i = 0; i < 12 && !g.Active("Kerbside/ParkingPoint"); ++i) {
              const json cps = g.Must({{"op", "find"}, {"tag", "CP"}, {"active", true}})["paths"];
              // A failed ASSERT returns from this lambda only, so the test itself has to look at
              // HasFatalFailure after Prepare.
              ASSERT_FALSE(cps.empty());
              g.Teleport(cps[0]);
            }
            g.Teleport("Kerbside/ParkingPoint");
            g.WaitActive("FeedbackPanel", 20);
            g.Click("OnCloseFeedbackButtonClick");
            g.WaitActive("DoubleRewardPanel", 5);
          },
          {{"op", "click"}, {"handler", "OnCloseDoubleRewardPanel"}},
          [](Game& g) {
            const int unlocked = g.Stored("ParkingLevel2IsLocked");
            const int completed = g.Stored("ParkingLevel1IsCompleted");
            const int coins = g.Stored("Curreny");
            // The next level's lock may be absent or non-zero beforehand, and the completed flag
            // anything but 1; afterwards all three keys must have changed.
            return Judged(unlocked != 0 && completed != 1 && coins == 1000,
                          unlocked == 0 && completed == 1 && coins > 1000);
          }};
}

// Walks through the tutorial in its fixed order, waiting for each panel or button that appears
// late. Closing the reward panel is the action, which has to set the Tutorial flag and add coins
// together.
Action FinishingTheTutorial() {
  return {"FinishingTheTutorial",
          [](Game& g) {
            g.Must({{"op", "store_set"}, {"key", "Curreny"}, {"int", 1000}});
            g.ReachBusSelection();
            g.Click("OnBusSelectionPlayClick");
            g.Click("OnModeSelectionClick", "0");
            g.Click("OnPassengerLevelButtonClick", "1");
            g.Must({{"op", "wait"}, {"until", {{"scene", "Tutorial"}}}, {"timeout", 12}});
            g.WaitActive("LetsGoButton", 30);
            g.Click("OnLetsGoButtonClick");
            g.Click("OnEngineStartButtonClick");
            for (const char* control : {"0", "1", "2"}) {
              // Every control is pressed three times before the walk goes on to the camera button.
              for (int press = 0; press < 3; ++press) g.Click("OnUIButtonClick", control);
            }
            g.Click("OnChangeCameraButtonClick");
            g.Teleport("CheckPoint1");
            g.Teleport("CheckPoint2");
            g.Teleport("PickPoint");
            g.WaitActive("OpenGateButton", 5);
            g.Click("OnOpenGateButtonClick");
            g.WaitActive("CheckPoint3", 20);
            g.Teleport("CheckPoint3");
            g.Teleport("ParkingPoint");
            g.WaitActive("DoubleRewardPanel", 15);
          },
          {{"op", "click"}, {"handler", "OnCloseDoubleRewardPanel"}},
          [](Game& g) {
            const int flag = g.Stored("Tutorial");
            const int coins = g.Stored("Curreny");
            return Judged(flag != 1 && coins == 1000, flag == 1 && coins > 1000);
          }};
}

class ProgressKill : public ::testing::TestWithParam<Action> {};

// Runs the action once undisturbed to measure it, then repeats it in fresh directories with a kill
// at a random moment inside the measured time. Each kill is followed by a restart on the same
// directory, and the judge reads the store through the restarted game.
TEST_P(ProgressKill, EveryRestartSeesAllOfTheActionOrNone) {
  const Action& action = GetParam();
  // Once without a kill: how long the action takes, and that the judge knows its result.
  Clock::duration length{};
  {
    test::TempDir dir;
    Game game(dir.Path());
    action.Prepare(game);
    // Without this the test would go on from a state that Prepare never reached, and the judge's
    // answer would mean nothing.
    if (HasFatalFailure()) return;
    const auto start = Clock::now();
    game.Must(action.Perform);
    length = Clock::now() - start;
    ASSERT_EQ(game.Quit(), 0);
    Game restarted(dir.Path());
    // Shows that the judge recognises the finished action after a restart; a judge that never
    // answered After would make the kills below prove little.
    ASSERT_EQ(action.Judge(restarted), Seen::After);
  }

  std::mt19937 random(std::random_device{}());
  // From the request's sending to its answer: the action, with its save, is inside.
  const auto window = std::chrono::duration_cast<std::chrono::microseconds>(length);
  // Both ends are included, so a kill may come right after the request or at the very end of the
  // window. The max keeps the range valid if the action took less than a microsecond.
  std::uniform_int_distribution<long> delay(0, std::max<long>(1, window.count()));
  // Indexed by the value of Seen: Before, After, Half.
  int seen[3] = {0, 0, 0};
  for (int kill = 0; kill < KillsPerAction(); ++kill) {
    test::TempDir dir;
    {
      Game game(dir.Path());
      action.Prepare(game);
      if (HasFatalFailure()) return;
      // Sends the request without reading the answer. Must would wait for the reply, and the kill
      // would then always come after the action.
      ASSERT_TRUE(game.Child().WriteLine(action.Perform.dump()));
      const auto until = Clock::now() + std::chrono::microseconds(delay(random));
      // Spins instead of sleeping, because a sleep can overshoot by more than the precision wanted
      // here.
      while (Clock::now() < until) {
      }
      game.Child().Kill();
    }
    // The block above has closed the killed game, so this one is started on the directory exactly
    // as the kill left it.
    Game restarted(dir.Path());
    const Seen result = action.Judge(restarted);
    ++seen[static_cast<int>(result)];
    EXPECT_NE(result, Seen::Half) << "kill " << kill << " left the action half applied";
    EXPECT_EQ(restarted.Quit(), 0);
  }
  // Printed so that a run shows whether its kills fell on both sides of the save; all before or
  // all after would have tested little.
  std::printf("%s: %d kills inside a %lld us action: %d before, %d after, %d half applied\n",
              action.Name, KillsPerAction(), static_cast<long long>(window.count()), seen[0],
              seen[1], seen[2]);
}

INSTANTIATE_TEST_SUITE_P(Actions, ProgressKill,
                         ::testing::Values(BuyingABus(), FinishingALevel(), FinishingTheTutorial()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace sb
