// The play scene as the builders make it, played through its buttons.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenes/scene_game.h"

namespace sb::testing {
namespace {

TEST(PlayScene, IndicatorsSwitchOnAndOffAndTheHazardLightsTakeOver) {
  SceneGame g(nlohmann::json::object(), SceneGame::ReturningPlayer());
  g.PlayLevel(0, 1);
  if (::testing::Test::HasFatalFailure()) return;
  struct Step {
    const char* press;
    bool left, right, hazard;
  };
  for (const Step& s :
       {Step{"LeftIndicator", true, false, false}, Step{"LeftIndicator", false, false, false},
        Step{"RightIndicator", false, true, false}, Step{"Hazard", false, false, true},
        Step{"LeftIndicator", true, false, false}, Step{"Hazard", false, false, true},
        Step{"Hazard", false, false, false}}) {
    SCOPED_TRACE(s.press);
    ASSERT_TRUE(g.Press("Dashboard", s.press));
    g.Run(0.05);
    EXPECT_EQ(g.IsActive("LeftSignalGlow"), s.left);
    EXPECT_EQ(g.IsActive("RightSignalGlow"), s.right);
    EXPECT_EQ(g.IsActive("HazardLightGlow"), s.hazard);
  }
}

}  // namespace
}  // namespace sb::testing
