/*
 * Checks the tween manager by running a World frame by frame and reading the values written to
 * transforms, images and rects. A call such as ScaleTo starts a tween and returns a handle for
 * setting its ease, loops, time mode and completion callback; later frames move the value, and
 * Kill or the end of the duration stops it. The fixture registers the manager as a world service
 * and gives each test one fresh target object. Oscillation and ApplyEase are also checked
 * directly, without frames.
 */
#include "platform/tween/tween_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/world.h"
#include "platform/tween/oscillation.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace sb {
namespace {

class Tweens : public testing::Test {
 protected:
  // The small margin keeps rounding in the running sum from adding a frame. A span that is no
  // multiple of dt is rounded up: 0.25 s at 0.02 runs 13 frames.
  void Run(double seconds, double dt = 0.02) {
    for (double t = 0; t < seconds - 1e-9; t += dt) world.Frame(dt);
  }
  float ScaleX() const { return target.GetTransform().LocalScale().x; }

  // Must stay the first member: the manager and the target below are created from it, and members
  // are initialised in the order they are declared.
  World world;
  TweenManager& tweens = world.Services().Add<TweenManager>(std::make_unique<TweenManager>(world));
  GameObject& target = world.CreateObject("target");
};

TEST_F(Tweens, ScaleToMovesFromTheStartValueAndEndsExactly) {
  target.GetTransform().SetLocalScale({0, 0, 0});
  int completed = 0;
  Tween t =
      tweens.ScaleTo(target.GetTransform(), {1, 1, 1}, 0.5).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
      });
  Run(0.24);
  // Twelve frames make 0.24 s of 0.5 s, and linear easing gives 0.24 / 0.5 = 0.48.
  EXPECT_NEAR(ScaleX(), 0.48f, 1e-4);
  Run(0.3);
  EXPECT_EQ(target.GetTransform().LocalScale(), (Vector3{1, 1, 1}));
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completed, 1);
  // Kill(true) completes a live tween, so on an ended one it must not run the callback a second
  // time.
  t.SetLoops(-1).Kill(true);  // a dead handle does nothing
  EXPECT_EQ(completed, 1);
}

TEST_F(Tweens, DefaultEaseIsOutQuad) {
  target.GetTransform().SetLocalScale({0, 0, 0});
  tweens.ScaleTo(target.GetTransform(), {1, 1, 1}, 1);
  Run(0.5);
  // Halfway, OutQuad gives 1 - 0.5 * 0.5 = 0.75, where linear would give 0.5.
  EXPECT_NEAR(ScaleX(), 0.75f, 1e-4);
}

// One row gives the loop settings, the time to run, and the scale and active state expected then.
// A cycle takes 1 s from 0 to 1, so at 1.2 s a yoyo is on its way back at 0.8, and an endless
// restart at 10.3 s is at 0.3. A count of -1 never ends, and 0 plays once.
struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  double at;
  float expected;
  bool active;
};

class TweenLoops : public Tweens, public testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, RestartOrYoyoAndStopAfterTheirCount) {
  const LoopCase& c = GetParam();
  target.GetTransform().SetLocalScale({0, 0, 0});
  int completed = 0;
  Tween t = tweens.ScaleTo(target.GetTransform(), {1, 1, 1}, 1)
                .SetEase(Ease::Linear)
                .SetLoops(c.loops, c.type)
                .OnComplete([&] { ++completed; });
  Run(c.at);
  EXPECT_NEAR(ScaleX(), c.expected, 1e-3);
  EXPECT_EQ(t.IsActive(), c.active);
  // The callback runs once when the last cycle ends, not once per cycle.
  EXPECT_EQ(completed, c.active ? 0 : 1);
}

// The lambda names each case after its row, so row names must be unique and made of characters
// GoogleTest accepts in test names.
INSTANTIATE_TEST_SUITE_P(
    Tweens, TweenLoops,
    testing::Values(LoopCase{"RestartSecondCycle", 2, LoopType::Restart, 1.5, 0.5f, true},
                    LoopCase{"RestartEnds", 2, LoopType::Restart, 2.2, 1.0f, false},
                    LoopCase{"YoyoComesBack", 2, LoopType::Yoyo, 1.2, 0.8f, true},
                    LoopCase{"YoyoEvenEndsAtStart", 2, LoopType::Yoyo, 2.2, 0.0f, false},
                    LoopCase{"EndlessRestart", -1, LoopType::Restart, 10.3, 0.3f, true},
                    LoopCase{"ZeroMeansOnce", 0, LoopType::Restart, 1.2, 1.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tweens, UnscaledTweensRunWhilePausedAndScaledOnesWait) {
  GameObject& other = world.CreateObject("other");
  tweens.ShakeScale(target.GetTransform(), 2, {0.1f, 0.1f, 0.1f}).SetLoops(-1).SetUnscaled();
  tweens.ScaleTo(other.GetTransform(), {2, 2, 2}, 1);
  world.GetTime().SetTimeScale(0);
  std::vector<float> seen;
  for (int i = 0; i < 30; ++i) {
    world.Frame(0.05);
    seen.push_back(ScaleX());
  }
  // A lowest and a highest value that differ prove the shake moved during the pause.
  EXPECT_NE(*std::min_element(seen.begin(), seen.end()),
            *std::max_element(seen.begin(), seen.end()));
  EXPECT_EQ(other.GetTransform().LocalScale(), (Vector3{1, 1, 1}));
  world.GetTime().SetTimeScale(1);
  // The pause used up none of the scaled tween's time, so it still needs its full second.
  Run(1.1);
  EXPECT_EQ(other.GetTransform().LocalScale(), (Vector3{2, 2, 2}));
}

TEST_F(Tweens, KillLeavesInPlaceOrCompletesAndTouchesOnlyItsTarget) {
  target.GetTransform().SetLocalScale({0, 0, 0});
  auto& image = target.AddComponent<Image>();
  tweens.ScaleTo(target.GetTransform(), {1, 1, 1}, 1).SetEase(Ease::Linear);
  tweens.FadeTo(image, 0, 1).SetEase(Ease::Linear);
  Run(0.5);
  // Returns the number of tweens ended. The fade is not among them: its target is the image, not
  // the transform, though both sit on one object.
  EXPECT_EQ(tweens.Kill(target.GetTransform()), 1);
  const float left = ScaleX();
  Run(0.2);
  EXPECT_EQ(ScaleX(), left);
  EXPECT_NEAR(left, 0.5f, 0.02f);
  EXPECT_EQ(tweens.CountOf(image), 1);  // the image's fade goes on

  tweens.PunchPosition(target.GetTransform(), {10, 0, 0}, 0.8).SetLoops(-1);
  Run(0.1);
  // Completing works on an endless tween too, and a punch ends where it started.
  EXPECT_EQ(tweens.Kill(target.GetTransform(), true), 1);
  EXPECT_EQ(target.GetTransform().LocalPosition(), (Vector3{0, 0, 0}));  // completed: back at start
  EXPECT_EQ(tweens.Kill(image, true), 1);
  EXPECT_EQ(image.Color.a, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(Tweens, PunchSwingsOutThenBackPastTheStartByItsElasticityAndEndsThere) {
  const Oscillation punch = Oscillation::Punch({10, 0, 0}, 0.8, 10, 1);
  // Ten swings a second over 0.8 s make 8 points.
  ASSERT_EQ(punch.Points().size(), 8u);
  EXPECT_EQ(punch.Points().front(), (Vector3{10, 0, 0}));
  // With elasticity 1 the second point swings past the start; with 0, as in the stiff punch below,
  // no point does.
  EXPECT_LT(punch.Points()[1].x, 0);
  EXPECT_EQ(punch.Points().back(), Vector3::Zero());
  const Oscillation stiff = Oscillation::Punch({10, 0, 0}, 0.8, 10, 0);
  for (const Vector3& p : stiff.Points()) EXPECT_GE(p.x, 0);

  // Vibrato 1 over 0.2 s: out and back once.
  target.GetTransform().SetLocalScale({1, 1, 1});
  tweens.PunchScale(target.GetTransform(), {20, 20, 20}, 0.2, 1, 1);
  Run(0.1);
  // The peak comes halfway, at the start value plus the full punch: 1 + 20 = 21.
  EXPECT_NEAR(ScaleX(), 21.0f, 1e-3);
  Run(0.2);
  EXPECT_EQ(target.GetTransform().LocalScale(), (Vector3{1, 1, 1}));
}

TEST_F(Tweens, ShakeStaysWithinItsStrengthFadesAndIsDeterministic) {
  // Each shake gets its own generator with the same seed; sharing one would let the second
  // continue the first one's sequence and differ.
  Random a(7), b(7);
  const Oscillation s1 = Oscillation::Shake(2, {0.1f, 0.2f, 0.3f}, 10, 90, true, a);
  const Oscillation s2 = Oscillation::Shake(2, {0.1f, 0.2f, 0.3f}, 10, 90, true, b);
  ASSERT_EQ(s1.Points().size(), 20u);
  EXPECT_EQ(s1.Points(), s2.Points());
  for (const Vector3& p : s1.Points()) {
    EXPECT_LE(std::abs(p.x), 0.1f + 1e-6f);
    EXPECT_LE(std::abs(p.y), 0.2f + 1e-6f);
    EXPECT_LE(std::abs(p.z), 0.3f + 1e-6f);
  }
  // Point 17 is compared because the last point is zero anyway and would not show the fading.
  EXPECT_LT(s1.Points()[17].Magnitude(), s1.Points()[0].Magnitude());
  EXPECT_EQ(s1.Points().back(), Vector3::Zero());
  // No randomness: every swing goes straight back.
  const Oscillation straight = Oscillation::Shake(1, {1, 1, 1}, 4, 0, false, a);
  // Without fading the second swing is the exact opposite of the first, and the dot product of a
  // vector with its opposite is minus its squared length.
  EXPECT_NEAR(Vector3::Dot(straight.Points()[0], straight.Points()[1]),
              -straight.Points()[0].SqrMagnitude(), 1e-4);
}

TEST_F(Tweens, ShakePositionWithSnappingWritesWholeUnits) {
  target.GetTransform().SetLocalPosition({100, 50, 0});
  tweens.ShakePosition(target.GetTransform(), 1, {20, 20, 0}, 10, 90, true);
  for (int i = 0; i < 40; ++i) {
    world.Frame(0.02);
    const Vector3 p = target.GetTransform().LocalPosition();
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, std::round(p.y));
  }
  // The loop covered 0.8 s of the 1 s shake; this goes past the end, where the start position must
  // be back exactly.
  Run(0.3);
  EXPECT_EQ(target.GetTransform().LocalPosition(), (Vector3{100, 50, 0}));
}

TEST_F(Tweens, InterfaceValuesFadeFillAndMoveWithSnapping) {
  auto& image = target.AddComponent<Image>();
  auto& rect = target.AddComponent<RectTransform>();
  image.FillAmount = 0;
  rect.AnchoredPosition = {0, -70};
  tweens.FadeTo(image, 0, 1).SetEase(Ease::Linear);
  tweens.FillTo(image, 0.8f, 0.5).SetEase(Ease::Linear);
  tweens.AnchorPosTo(rect, {-333, -70}, 1, true).SetEase(Ease::Linear);
  Run(0.25, 0.05);
  // At 0.25 s the fade is a quarter through, 1 - 0.25 = 0.75, and the half-second fill is halfway
  // to 0.8. The move is at -333 * 0.25 = -83.25 before snapping, hence the tolerance of 0.5.
  EXPECT_NEAR(image.Color.a, 0.75f, 1e-4);
  EXPECT_NEAR(image.FillAmount, 0.4f, 1e-4);
  EXPECT_EQ(rect.AnchoredPosition.x, std::round(rect.AnchoredPosition.x));
  EXPECT_NEAR(rect.AnchoredPosition.x, -83.25f, 0.5f);
  Run(1);
  EXPECT_EQ(image.Color.a, 0);
  EXPECT_FLOAT_EQ(image.FillAmount, 0.8f);
  EXPECT_EQ(rect.AnchoredPosition, (Vector2{-333, -70}));
}

TEST_F(Tweens, StartedDuringAFrameBeginsMovingInTheNext) {
  // Starts its tween from inside Update, while a frame is running; the flag keeps later frames
  // from starting more.
  struct Starter : Component {
    TweenManager* tweens = nullptr;
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      tweens->ScaleTo(GetTransform(), {3, 3, 3}, 0.1).SetEase(Ease::Linear);
    }
  };
  target.AddComponent<Starter>().tweens = &tweens;
  world.Frame(0.05);
  EXPECT_EQ(ScaleX(), 1);
  world.Frame(0.05);
  // Only the second frame counts: 0.05 s of 0.1 s is halfway from 1 to 3. Had the first counted
  // too, the scale would already be 3.
  EXPECT_NEAR(ScaleX(), 2, 1e-4);
}

TEST_F(Tweens, DestroyedTargetsAreDroppedWithoutCompleting) {
  GameObject& child = world.CreateObject("child", &target);
  auto& image = world.CreateObject("img").AddComponent<Image>();
  bool completed = false;
  tweens.ScaleTo(child.GetTransform(), {2, 2, 2}, 1).OnComplete([&] { completed = true; });
  tweens.FadeTo(image, 0, 1).OnComplete([&] { completed = true; });
  world.Destroy(target);  // takes the child with it
  world.Destroy(image);   // the component alone
  world.Frame(0.02);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  // Longer than both tweens, so a completion still pending would have run by now.
  Run(1.2);
  EXPECT_FALSE(completed);
}

TEST_F(Tweens, CompletionMayStartTheNextTweenAndZeroDurationEndsAtOnce) {
  target.GetTransform().SetLocalScale({0, 0, 0});
  tweens.ScaleTo(target.GetTransform(), {1, 1, 1}, 0).OnComplete([&] {
    tweens.ScaleTo(target.GetTransform(), {0.5f, 0.5f, 0.5f}, 0.1).SetEase(Ease::Linear);
  });
  world.Frame(0.02);
  // The first tween has ended at 1, and the one its callback started is active but has not moved
  // in this frame.
  EXPECT_EQ(ScaleX(), 1);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  Run(0.2);
  EXPECT_EQ(ScaleX(), 0.5f);
}

TEST(Ease, EndsAreFixedAndOutQuadLeadsLinear) {
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic,
                 Ease::OutBack}) {
    EXPECT_NEAR(ApplyEase(e, 0), 0, 1e-6);
    EXPECT_NEAR(ApplyEase(e, 1), 1, 1e-6);
    EXPECT_NEAR(ApplyEase(e, 2), 1, 1e-6);  // clamped
  }
  // At 0.3 OutQuad gives 1 - 0.7 * 0.7 = 0.51 and InQuad 0.3 * 0.3 = 0.09.
  EXPECT_GT(ApplyEase(Ease::OutQuad, 0.3f), 0.3f);
  EXPECT_LT(ApplyEase(Ease::InQuad, 0.3f), 0.3f);
}

}  // namespace
}  // namespace sb
