/*
 * Runs each interface effect on a small panel and checks how it moves, pauses, hides and starts
 * again. The fixture's Element builds the panel, the element and an image to fade, then starts the
 * chosen effect; Run advances fixed frames, and the tests compare scale, position, images and the
 * number of live tweens. Most of the rules concern hiding: it must stop the effect and put the
 * element back so that the next showing starts afresh.
 */
#include "menu/ui_action_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace sb {
namespace {

using Action = UIActionManager::ActionType;

class UiEffects : public ::testing::Test {
 protected:
  // An element under a parent, built as a scene would: the effect starts once it is set.
  UIActionManager& Element(Action action, bool withImage = true, Vector3 scale = {1, 1, 1}) {
    World::BuildScope scope(world);
    parent = &world.CreateObject("Panel");
    element = &world.CreateObject("Element", parent);
    element->GetTransform().SetLocalScale(scale);
    element->AddComponent<RectTransform>();
    // Without an image the pointer keeps its earlier value, null in a new fixture, so such a test
    // must not read it.
    if (withImage) image = &element->AddComponent<Image>();
    fade = &world.CreateObject("Glow", parent).AddComponent<Image>();
    auto& effect = element->AddComponent<UIActionManager>();
    effect.actionType = action;
    effect.ImagesToFade = {fade};
    return effect;
  }
  void Run(double seconds) {
    // The small margin absorbs rounding from adding 0.02 repeatedly, which could otherwise cost an
    // extra frame. Lengths that are not whole frames round up: 0.25 s runs 13 frames, or 0.26 s.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) world.Frame(kFrame);
  }
  Vector3 Scale() const { return element->GetTransform().LocalScale(); }
  Vector3 Position() const { return element->GetTransform().LocalPosition(); }
  void Pause() { world.GetTime().SetTimeScale(0); }

  static constexpr double kFrame = 0.02;
  World world;
  // Declared after the world because its initialiser uses it.
  TweenManager& tweens = world.Services().Add<TweenManager>(std::make_unique<TweenManager>(world));
  GameObject* parent = nullptr;
  GameObject* element = nullptr;
  Image* image = nullptr;
  Image* fade = nullptr;
};

TEST_F(UiEffects, EndlessShakesAndPunchKeepMovingOnAPausedScreen) {
  for (Action action : {Action::SHAKESCALE, Action::SHAKEPOSITION, Action::PUNCH}) {
    SCOPED_TRACE(static_cast<int>(action));
    Element(action);
    Pause();
    const Vector3 scale = Scale();
    const Vector3 position = Position();
    bool moved = false;
    // Several cycles: the effect must still move after the first one ends.
    for (int i = 0; i < 300 && !moved; ++i) {
      world.Frame(kFrame);
      // Movement counts only after about 3 s, so the first cycle alone cannot satisfy the test.
      if (i > 150) moved = !(Scale() == scale) || !(Position() == position);
    }
    EXPECT_TRUE(moved);
    // A new cycle must replace the finished one; tweens that piled up would show here as a higher
    // count.
    EXPECT_EQ(tweens.CountOf(element->GetTransform()), 1);
    // Destroying the parent takes the element with it, and the frame lets that finish before the
    // next action builds its own panel.
    world.Destroy(*parent);
    world.Frame(kFrame);
    world.GetTime().SetTimeScale(1);
  }
}

TEST_F(UiEffects, BlinkingStandsStillWhilePausedAndRestartsOnShowing) {
  Element(Action::BLINKEYEFAST);
  Run(0.1);
  Pause();
  Run(1);
  EXPECT_TRUE(image->IsEnabled());
  world.GetTime().SetTimeScale(1);
  // The paused second does not count: 0.1 + 0.12 s of game time passes the first toggle, and the
  // next 0.2 s passes the second.
  Run(0.12);
  EXPECT_FALSE(image->IsEnabled());
  Run(0.2);
  EXPECT_TRUE(image->IsEnabled());

  // Hidden: cancelled. Shown again: the first toggle comes a whole interval later.
  element->SetActive(false);
  EXPECT_FALSE(element->GetComponent<UIActionManager>()->IsInvoking("BlinkEye"));
  Run(1);
  element->SetActive(true);
  Run(0.16);
  EXPECT_TRUE(image->IsEnabled());
  Run(0.06);
  EXPECT_FALSE(image->IsEnabled());
}

TEST_F(UiEffects, SlowBlinkWithoutAnImageDoesNothingAndStopsWhenHidden) {
  UIActionManager& effect = Element(Action::BLINKEYESLOW, false);
  // The timer runs even with nothing to blink, and it must leave the image meant for fading alone.
  Run(2);
  EXPECT_TRUE(effect.IsInvoking("BlinkEye"));
  EXPECT_TRUE(fade->IsEnabled());
  element->SetActive(false);
  EXPECT_FALSE(effect.IsInvoking("BlinkEye"));
}

TEST_F(UiEffects, ScaleOnePopsInFromNothingAndFadesItsImagesAfterEachShowing) {
  Element(Action::SCALEONE, true, {0, 0, 0});
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    // The checks fall at about 0.26 s, midway through the growth, at 0.56 s, full size, at 1.96 s,
    // still opaque, and at 3.12 s, fully faded.
    Run(0.25);
    EXPECT_GT(Scale().x, 0.1f);
    EXPECT_LT(Scale().x, 1.0f);
    Run(0.3);
    EXPECT_EQ(Scale(), (Vector3{1, 1, 1}));
    Run(1.4);
    EXPECT_FLOAT_EQ(fade->Alpha(), 1.0f);
    Run(1.15);
    EXPECT_FLOAT_EQ(fade->Alpha(), 0.0f);

    // Hidden: back to nothing and opaque, ready for the next showing.
    element->SetActive(false);
    EXPECT_EQ(Scale(), (Vector3{0, 0, 0}));
    EXPECT_EQ(fade->Color, (Color{1, 1, 1, 1}));
    element->SetActive(true);
  }
}

// The highest open level's button shakes while its panel shows: leaving and coming back many
// times must not leave it shrunk or moved.
TEST_F(UiEffects, HidingAShakeOrPunchReturnsTheElementToWhereItStarted) {
  for (Action action : {Action::SHAKESCALE, Action::SHAKEPOSITION, Action::PUNCH}) {
    SCOPED_TRACE(static_cast<int>(action));
    Element(action);
    element->SetActive(false);
    // Moved while hidden, so the effect has to take its starting point at each showing. A position
    // away from zero also exposes a reset to the origin.
    element->GetTransform().SetLocalPosition({5, 7, 0});
    element->SetActive(true);
    for (int visit = 0; visit < 20; ++visit) {
      // Stops the effect in mid-movement. Any small error left by one visit would add up over the
      // twenty.
      Run(0.13);
      element->SetActive(false);
      EXPECT_EQ(tweens.CountOf(element->GetTransform()), 0);
      EXPECT_EQ(Scale(), (Vector3{1, 1, 1}));
      EXPECT_EQ(Position(), (Vector3{5, 7, 0}));
      element->SetActive(true);
    }
    world.Destroy(*parent);
    world.Frame(kFrame);
  }
}

TEST_F(UiEffects, DoNothingNeverAnimatesButHidingKillsTweensOnItsTransform) {
  Element(Action::DONOTHING);
  Run(0.5);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  // This tween comes from the test, not from the effect, and hiding still ends it long before its
  // ten seconds are over.
  tweens.ScaleTo(element->GetTransform(), {3, 3, 3}, 10);
  element->SetActive(false);
  EXPECT_EQ(tweens.CountOf(element->GetTransform()), 0);
}

TEST_F(UiEffects, PunchLogoHidesTheImageForASecondThenPunchesInGameTime) {
  Element(Action::PUNCHLOGO);
  EXPECT_FALSE(image->IsEnabled());
  Pause();
  // Two paused seconds must not use up the one-second delay, which runs in game time.
  Run(2);
  EXPECT_FALSE(image->IsEnabled());
  world.GetTime().SetTimeScale(1);
  Run(1.02);
  EXPECT_TRUE(image->IsEnabled());
  EXPECT_EQ(tweens.CountOf(element->GetTransform()), 1);
}

TEST_F(UiEffects, DoScaleBouncesTheParentAndResetsIt) {
  UIActionManager& effect = Element(Action::DONOTHING);
  effect.DoScale();
  Run(0.1);
  EXPECT_NEAR(parent->GetTransform().LocalScale().x, 1.01f, 1e-4);
  // Setting another scale in mid-bounce shows that the parent ends at exactly one, whatever its
  // scale was before.
  parent->GetTransform().SetLocalScale({2, 2, 2});
  Run(0.12);
  EXPECT_EQ(parent->GetTransform().LocalScale(), (Vector3{1, 1, 1}));
}

}  // namespace
}  // namespace sb
