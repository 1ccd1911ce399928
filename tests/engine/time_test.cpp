/*
 * Feeds a World hand-picked frame lengths and time scales and checks what its clock makes of them.
 * A table of cases counts fixed steps through a component on one object, while the other tests
 * read the game and real clocks directly. Each test builds its own World, so no time carries over
 * from one to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/world.h"

namespace sb {
namespace {

struct StepCounter : Component {
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

struct FixedCase {
  const char* name;
  double timeScale;
  double frameDelta;
  int frames;
  int expectedSteps;
};

class FixedSteps : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedSteps, FollowScaledTime) {
  const FixedCase& c = GetParam();
  World world;
  auto& counter = world.CreateObject("o").AddComponent<StepCounter>();
  world.Frame(0);  // Start runs; no time has passed
  world.GetTime().SetTimeScale(c.timeScale);
  // The expected counts follow from a step of 0.02 s: 60 frames of 1/60 s make one second and 50
  // steps, and half speed makes 0.5 s and 25.
  for (int i = 0; i < c.frames; ++i) world.Frame(c.frameDelta);
  EXPECT_EQ(counter.steps, c.expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(
    Time, FixedSteps,
    testing::Values(FixedCase{"OneSecondAtSixty", 1, 1.0 / 60, 60, 50},
                    FixedCase{"HalfSpeed", 0.5, 1.0 / 60, 60, 25},
                    FixedCase{"DoubleSpeed", 2, 1.0 / 60, 60, 100},
                    FixedCase{"Paused", 0, 1.0 / 60, 600, 0},
                    // A ten-second stall counts as a third of a second: 16 steps, not 500.
                    FixedCase{"CappedStall", 1, 10.0, 1, 16},
                    FixedCase{"NegativeDelta", 1, -1.0, 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Time, ClocksAtTimeScaleZero) {
  World world;
  Time& t = world.GetTime();
  world.Frame(0.25);
  t.SetTimeScale(0);
  world.Frame(0.25);
  EXPECT_DOUBLE_EQ(t.GameTime(), 0.25);
  EXPECT_DOUBLE_EQ(t.DeltaTime(), 0);
  EXPECT_DOUBLE_EQ(t.RealTime(), 0.5);
  EXPECT_DOUBLE_EQ(t.UnscaledDeltaTime(), 0.25);
  EXPECT_EQ(t.FrameCount(), 2u);
}

TEST(Time, BrokenReadingsAreHarmless) {
  World world;
  Time& t = world.GetTime();
  t.SetTimeScale(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(t.TimeScale(), 0);
  t.SetTimeScale(-3);
  EXPECT_EQ(t.TimeScale(), 0);
  t.SetTimeScale(1);
  world.Frame(std::numeric_limits<double>::quiet_NaN());
  world.Frame(std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isfinite(t.GameTime()));
  EXPECT_TRUE(std::isfinite(t.RealTime()));
  // Exactly zero: an infinite reading is dropped whole, not cut down to a third of a second as a
  // long finite stall is.
  EXPECT_EQ(t.GameTime(), 0);
}

}  // namespace
}  // namespace sb
