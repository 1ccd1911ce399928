/*
 * Steps coroutines on a World by hand, so their waits advance only by the times passed to Frame.
 * Runner's coroutines append a word to steps as they get past a wait, and comparing that one list
 * shows both what ran and in which order. Starting a coroutine runs its body at once up to the
 * first wait; the rest happens inside world.Frame, which Run calls in equal steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace sb {
namespace {

using Steps = std::vector<std::string>;

struct Runner : Component {
  Steps steps;

  Coroutine Timed(std::string name, double seconds) {
    co_await WaitSeconds{seconds};
    steps.push_back(name);
  }
  Coroutine Real(std::string name, double seconds) {
    co_await WaitRealtime{seconds};
    steps.push_back(name);
  }
  Coroutine Sub(std::string name) {
    steps.push_back(name + ".in");
    co_await NextFrame{};
    // Under Outer this wait sits two coroutines deep, so the whole chain has to stay suspended
    // until it ends.
    co_await Timed(name + ".timed", 0.1);
    steps.push_back(name + ".out");
  }
  Coroutine Outer() {
    steps.push_back("outer.begin");
    co_await Sub("a");
    co_await Sub("b");
    steps.push_back("outer.end");
  }
  Coroutine Spawner() {
    co_await WaitSeconds{0.1};
    // Started but not awaited, so this body carries on at once and logs "spawner.end" before the
    // new one finishes.
    StartCoroutine(Timed("spawned", 0.1));
    steps.push_back("spawner.end");
  }
  // Has no end of its own; it runs until it is stopped or its object is hidden or destroyed.
  Coroutine Forever() {
    for (;;) {
      co_await NextFrame{};
      steps.push_back("tick");
    }
  }
};

class Sequences : public testing::Test {
 protected:
  void Run(double seconds, double dt = 0.02) {
    // The 1e-9 absorbs rounding in the summed t, which could otherwise add a frame: Run(0.06)
    // gives three frames of 0.02.
    for (double t = 0; t < seconds - 1e-9; t += dt) world.Frame(dt);
  }
  // Declared before the two references below, since their initialisers create what they refer to
  // inside it.
  World world;
  GameObject& object = world.CreateObject("o");
  Runner& runner = object.AddComponent<Runner>();
};

TEST_F(Sequences, GameWaitsFreezeAtTimeScaleZeroWhileRealWaitsGoOn) {
  runner.StartCoroutine(runner.Timed("game", 0.5));
  runner.StartCoroutine(runner.Real("real", 0.5));
  world.GetTime().SetTimeScale(0);
  Run(1);
  EXPECT_EQ(runner.steps, (Steps{"real"}));
  world.GetTime().SetTimeScale(1);
  // The frozen second used up none of the game wait, so its full 0.5 s is still to come here.
  Run(0.6);
  EXPECT_EQ(runner.steps, (Steps{"real", "game"}));
}

TEST_F(Sequences, SeveralRunAtOnceAndFinishInTimeOrder) {
  runner.StartCoroutine(runner.Timed("slow", 0.3));
  runner.StartCoroutine(runner.Timed("fast", 0.1));
  runner.StartCoroutine(runner.Timed("mid", 0.2));
  EXPECT_EQ(world.Coroutines().RunningCount(), 3u);
  Run(0.5);
  EXPECT_EQ(runner.steps, (Steps{"fast", "mid", "slow"}));
  EXPECT_EQ(world.Coroutines().RunningCount(), 0u);
}

TEST_F(Sequences, NestedSubSequencesRunAsOneStep) {
  runner.StartCoroutine(runner.Outer());
  EXPECT_EQ(runner.steps, (Steps{"outer.begin", "a.in"}));  // up to the first wait at once
  Run(1);
  EXPECT_EQ(runner.steps, (Steps{"outer.begin", "a.in", "a.timed", "a.out", "b.in", "b.timed",
                                 "b.out", "outer.end"}));
}

TEST_F(Sequences, OneStartsAnother) {
  runner.StartCoroutine(runner.Spawner());
  Run(0.5);
  EXPECT_EQ(runner.steps, (Steps{"spawner.end", "spawned"}));
}

TEST_F(Sequences, StopByHandleAndAll) {
  const CoroutineHandle a = runner.StartCoroutine(runner.Timed("a", 0.1));
  runner.StartCoroutine(runner.Timed("b", 0.1));
  ASSERT_TRUE(a);
  // Both waits end at the same moment, so only the stop can explain why "a" is missing.
  runner.StopCoroutine(a);
  Run(0.2);
  EXPECT_EQ(runner.steps, (Steps{"b"}));
  runner.StartCoroutine(runner.Timed("c", 0.1));
  runner.StartCoroutine(runner.Outer());
  // Outer is suspended inside Sub at this point; stopping it ends the nested body too, so "a.out"
  // never appears.
  runner.StopAllCoroutines();
  Run(0.5);
  EXPECT_EQ(runner.steps, (Steps{"b", "outer.begin", "a.in"}));
  EXPECT_EQ(world.Coroutines().RunningCount(), 0u);
}

TEST_F(Sequences, EndOnDeactivationAndRefuseToStartWhileHidden) {
  runner.StartCoroutine(runner.Forever());
  Run(0.06);
  EXPECT_EQ(runner.steps.size(), 3u);
  object.SetActive(false);
  Run(0.1);
  object.SetActive(true);
  Run(0.1);
  EXPECT_EQ(runner.steps.size(), 3u);  // not resumed by reactivation either
  object.SetActive(false);
  EXPECT_FALSE(runner.StartCoroutine(runner.Timed("hidden", 0)));
}

TEST_F(Sequences, EndAtDestruction) {
  runner.StartCoroutine(runner.Forever());
  world.Destroy(object);
  // Destruction happens at the end of a frame, so the count drops only after this one.
  world.Frame(0.02);
  EXPECT_EQ(world.Coroutines().RunningCount(), 0u);
}

TEST_F(Sequences, WaitUntilIsCheckedFromTheNextFrameAndMayStopSequences) {
  struct Watcher : Component {
    bool flag = false;
    int passed = 0;
    // Belongs to a sequence that the Runner started, not this component.
    CoroutineHandle victim;
    Coroutine Watch() {
      co_await WaitUntil{[this] {
        StopCoroutine(victim);  // stopping another from inside the check is safe
        return flag;
      }};
      ++passed;
    }
  };
  auto& w = object.AddComponent<Watcher>();
  w.victim = runner.StartCoroutine(runner.Forever());
  w.flag = true;  // already true, yet the check waits for the next frame
  w.StartCoroutine(w.Watch());
  EXPECT_EQ(w.passed, 0);
  world.Frame(0.02);
  EXPECT_EQ(w.passed, 1);
  Run(0.1);
  // The victim may tick once if it resumes before the check in the first frame. Left running, it
  // would have ticked in the five later frames as well.
  EXPECT_LE(runner.steps.size(), 1u);
}

TEST_F(Sequences, ANamedConditionWithOwningCapturesIsFreedOnce) {
  auto shared = std::make_shared<int>(3);
  // The lambda captures nothing and takes the pointer by value: a coroutine keeps its parameters
  // alive across waits, but not the captures of the lambda that made it.
  auto wait = [](std::shared_ptr<int> p) -> Coroutine {
    auto ready = [p] { return *p > 2; };
    co_await WaitUntil{ready};
  };
  runner.StartCoroutine(wait(shared));
  world.Frame(0.02);
  world.Frame(0.02);
  EXPECT_EQ(world.Coroutines().RunningCount(), 0u);
  // One use means only the local pointer is left: the parameter and the condition's capture have
  // both been released.
  EXPECT_EQ(shared.use_count(), 1);
}

TEST_F(Sequences, FinishedAtOnceGivesAnEmptyHandle) {
  auto quick = [](Runner& r) -> Coroutine {
    r.steps.push_back("quick");
    co_return;
  };
  // The body reaches its end without suspending, so there is nothing left for a handle to stop.
  EXPECT_FALSE(runner.StartCoroutine(quick(runner)));
  EXPECT_EQ(runner.steps, (Steps{"quick"}));
}

}  // namespace
}  // namespace sb
