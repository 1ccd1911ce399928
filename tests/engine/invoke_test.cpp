/*
 * Checks delayed and repeating calls that a component registers under a name. They run inside
 * world.Frame once scaled game time reaches their due time, and can be queried or cancelled by
 * that name until then. Run steps the world in frames of 0.05 s, while some tests pass one long
 * frame to see how several due times are handled together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace sb {
namespace {

struct Caller : Component {};

class Invokes : public testing::Test {
 protected:
  void Run(double seconds, double dt = 0.05) {
    for (double t = 0; t < seconds - 1e-9; t += dt) world.Frame(dt);
  }
  World world;
  GameObject& object = world.CreateObject("o");
  Caller& caller = object.AddComponent<Caller>();
  std::vector<std::string> calls;
};

TEST_F(Invokes, DelayedCallRunsOnceWhenDueAndIsCancelledByName) {
  caller.Invoke("A", 0.5, [&] { calls.push_back("A"); });
  caller.Invoke("B", 0.3, [&] { calls.push_back("B"); });
  caller.Invoke("C", 0.4, [&] { calls.push_back("C"); });
  EXPECT_TRUE(caller.IsInvoking("A"));
  caller.CancelInvoke("C");
  EXPECT_FALSE(caller.IsInvoking("C"));
  // Stops after C's due time of 0.4 but before A's 0.5, so C's absence is due to the cancel.
  Run(0.45);
  EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
  Run(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
  EXPECT_FALSE(caller.IsInvoking("A"));
}

TEST_F(Invokes, RepeatingCallKeepsItsRhythmUntilCancelled) {
  int n = 0;
  caller.InvokeRepeating("Tick", 0.2, 0.5, [&] { ++n; });
  Run(1.25);  // due at 0.2, 0.7, 1.2
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(caller.IsInvoking("Tick"));
  caller.CancelInvoke("Tick");
  Run(2);
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(caller.IsInvoking("Tick"));
}

TEST_F(Invokes, LongFrameCatchesUpRepeats) {
  int n = 0;
  caller.InvokeRepeating("Tick", 0.1, 0.1, [&] { ++n; });
  // One frame covers the due times 0.1, 0.2 and 0.3; the last falls right on its end and still
  // counts.
  world.Frame(0.3);
  EXPECT_EQ(n, 3);
}

TEST_F(Invokes, StandStillAtTimeScaleZero) {
  int n = 0;
  caller.Invoke("A", 0.2, [&] { ++n; });
  world.GetTime().SetTimeScale(0);
  Run(5);
  EXPECT_EQ(n, 0);
  world.GetTime().SetTimeScale(1);
  Run(0.25);
  EXPECT_EQ(n, 1);
}

TEST_F(Invokes, SurviveDeactivationAndEndAtDestruction) {
  int n = 0;
  caller.InvokeRepeating("Tick", 0.1, 0.1, [&] { ++n; });
  object.SetActive(false);
  // Unlike coroutines, pending calls go on while the object is inactive: 0.1, 0.2 and 0.3 come due
  // here.
  Run(0.35);
  EXPECT_EQ(n, 3);
  caller.Invoke("Later", 1, [&] { n += 100; });
  world.Destroy(object);
  world.Frame(0.05);
  // Read after the destroying frame, because the tick due at 0.4 may still run within it.
  const int atDestruction = n;
  Run(2);
  EXPECT_EQ(n, atDestruction);
}

TEST_F(Invokes, CallAddedWhileRunningWaitsForALaterFrame) {
  int n = 0;
  std::function<void()> again = [&] {
    ++n;
    // With no delay the new call is due immediately; running it in the same frame would never end.
    caller.Invoke("Again", 0, again);
  };
  caller.Invoke("Again", 0, again);
  world.Frame(0.05);
  EXPECT_EQ(n, 1);
  world.Frame(0.05);
  EXPECT_EQ(n, 2);
}

TEST_F(Invokes, RepeatWithoutIntervalRunsOnceAFrame) {
  int n = 0;
  caller.InvokeRepeating("Spin", 0, 0, [&] { ++n; });
  // Catching up at this interval would take 3e11 calls for a 0.3 s frame, so it too must run once
  // a frame.
  caller.InvokeRepeating("Tiny", 0, 1e-12, [&] { ++n; });
  world.Frame(0.3);
  world.Frame(0.3);
  EXPECT_EQ(n, 4);
}

TEST_F(Invokes, CancellingFromInsideTheCallStopsTheRepeat) {
  int n = 0;
  caller.InvokeRepeating("Tick", 0.1, 0.1, [&] {
    if (++n == 2) caller.CancelInvoke("Tick");
  });
  // Ten ticks would fit in this second; the cancel from within the second one prevents the rest.
  Run(1);
  EXPECT_EQ(n, 2);
}

}  // namespace
}  // namespace sb
