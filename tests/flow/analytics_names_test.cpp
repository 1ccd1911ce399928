// The analytics events of a level carry the mode and the level actually played, whole, as the
// play scene sends them at its start, failure, time-up and completion.
#include <string>
#include <vector>

#include "flow_fixture.h"

namespace sb::testing {
namespace {

class LevelEvents : public FlowWorld {
 protected:
  LevelEvents() {
    world.RegisterScene("Empty", [](World&) {});
  }

  // The events sent while `play` runs on a fresh build of level `index` of `mode`.
  template <class F>
  std::vector<std::string> EventsOf(Mode mode, int index, F play) {
    world.LoadSceneNow("Empty");
    world.GetTime().SetTimeScale(1);
    const std::size_t before = Events().size();
    Build(mode, index);
    Frames(1);
    play();
    const std::vector<std::string> all = Events();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }
};

TEST_F(LevelEvents, NamesCarryTheModeAndTheTwoDigitLevelIndex) {
  struct Case {
    Mode mode;
    int index;
    std::string suffix;
  };
  for (const Case& c :
       {Case{Mode::Passenger, 0, "Passengerlevel00"}, Case{Mode::Passenger, 14, "Passengerlevel14"},
        Case{Mode::Parking, 9, "Parkinglevel09"},
        Case{Mode::Multistorey, 2, "Multistoreylevel02"}}) {
    SCOPED_TRACE(c.suffix);
    EXPECT_EQ(EventsOf(c.mode, c.index, [&] { ui->LevelFail(); }),
              (std::vector<std::string>{"startmode" + c.suffix, "failmode" + c.suffix}));
    EXPECT_EQ(EventsOf(c.mode, c.index,
                       [&] {
                         ui->LevelTime = 0;
                         ui->OnEngineStartButtonClick();
                         RunGame(1.05);
                         ui->OnSkipRewardedInterClick();
                       }),
              (std::vector<std::string>{"startmode" + c.suffix, "failontime_mode" + c.suffix}));
    EXPECT_EQ(EventsOf(c.mode, c.index,
                       [&] {
                         ui->ShowLevelComplete();
                         Run(2.5);
                       }),
              (std::vector<std::string>{"startmode" + c.suffix, "completemode" + c.suffix}));
  }
}

}  // namespace
}  // namespace sb::testing
