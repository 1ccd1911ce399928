/*
 * Runs one effect on an interface element, chosen by actionType each time the element is enabled.
 * OnEnable records the pose and then starts a tween, a timer or both; the timers lead to BlinkEye,
 * PunchLogo and FadeImages. OnDisable ends the tweens and puts back what the shakes, the punch and
 * SCALEONE changed. DoScale and ResetScale stand apart: they act on the parent and ignore
 * actionType.
 */
#include "menu/ui_action_manager.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/image.h"

namespace sb {

TweenManager* UIActionManager::Tweens() const {
  return GetWorld().Services().Get<TweenManager>();
}

Image* UIActionManager::OwnImage() const {
  return Object().GetComponent<Image>();
}

void UIActionManager::OnEnable() {
  TweenManager* tweens = Tweens();
  Transform& own = GetTransform();
  // Recorded before any tween starts, since the shakes and the punch move these very values and
  // OnDisable writes them back.
  startScale_ = own.LocalScale();
  startPosition_ = own.LocalPosition();
  const Vector3 strength{Strength, Strength, Strength};
  switch (actionType) {
    case ActionType::SHAKESCALE:
      if (tweens) {
        tweens->ShakeScale(own, Duration, strength, Vibrato, Randomness, true)
            .SetLoops(-1, LoopType::Restart)
            .SetUnscaled();
      }
      break;
    case ActionType::SHAKEPOSITION:
      if (tweens) {
        tweens->ShakePosition(own, Duration, strength, Vibrato, Randomness, false, true)
            .SetLoops(-1, LoopType::Restart)
            .SetUnscaled();
      }
      break;
    case ActionType::PUNCH:
      if (tweens) {
        tweens->PunchPosition(own, {10, 0, 0}, PDuration, PVibrato, PElasticity, false)
            .SetLoops(-1, LoopType::Restart)
            .SetUnscaled();
      }
      break;
    case ActionType::BLINKEYEFAST:
      // Each call flips the image once, so a full on and off cycle takes two intervals: 0.4
      // seconds here, 1 second for the slow blink.
      InvokeRepeating("BlinkEye", kBlinkFastSeconds, kBlinkFastSeconds, [this] { BlinkEye(); });
      break;
    case ActionType::BLINKEYESLOW:
      InvokeRepeating("BlinkEye", kBlinkSlowSeconds, kBlinkSlowSeconds, [this] { BlinkEye(); });
      break;
    case ActionType::PUNCHLOGO:
      if (Image* image = OwnImage()) image->SetEnabled(false);
      Invoke("PunchLogo", kPunchLogoDelaySeconds, [this] { PunchLogo(); });
      break;
    case ActionType::SCALEONE:
      // Growth and delay start together: the element is full size at 0.5 seconds, the fade begins
      // at 2 and ends at 3.
      if (tweens) tweens->ScaleTo(own, {1, 1, 1}, kScaleOneSeconds);
      Invoke("FadeImages", kFadeDelaySeconds, [this] { FadeImages(); });
      break;
    case ActionType::DONOTHING:
      break;
  }
}

void UIActionManager::OnDisable() {
  if (actionType == ActionType::BLINKEYEFAST || actionType == ActionType::BLINKEYESLOW) {
    // The name must match the one given to InvokeRepeating.
    CancelInvoke("BlinkEye");
  }
  // Tweens end before the pose is written back, or a live one could overwrite it.
  if (TweenManager* tweens = Tweens()) tweens->Kill(GetTransform(), false);
  // Back to where the effect started: a shake or punch stopped mid-swing would otherwise be
  // the start of the next one, and an element shown and hidden often would drift or shrink.
  if (actionType == ActionType::SHAKESCALE || actionType == ActionType::SHAKEPOSITION ||
      actionType == ActionType::PUNCH) {
    GetTransform().SetLocalScale(startScale_);
    GetTransform().SetLocalPosition(startPosition_);
  }
  if (actionType == ActionType::SCALEONE) SetDefaultColor();
}

void UIActionManager::BlinkEye() {
  if (Image* image = OwnImage()) image->SetEnabled(!image->IsEnabled());
}

void UIActionManager::PunchLogo() {
  if (Image* image = OwnImage()) image->SetEnabled(true);
  if (TweenManager* tweens = Tweens()) tweens->PunchScale(GetTransform(), {20, 20, 20}, 0.2, 1, 1);
}

void UIActionManager::FadeImages() {
  TweenManager* tweens = Tweens();
  if (!tweens) return;
  for (Image* image : ImagesToFade) {
    if (image) tweens->FadeTo(*image, 0, kFadeSeconds);
  }
}

void UIActionManager::SetDefaultColor() {
  // From zero scale the next SCALEONE can grow again; opaque white undoes the fade.
  GetTransform().SetLocalScale({0, 0, 0});
  for (Image* image : ImagesToFade) {
    if (image) image->Color = Color{1, 1, 1, 1};
  }
}

void UIActionManager::DoScale() {
  GameObject* parent = Object().Parent();
  if (!parent) return;
  if (TweenManager* tweens = Tweens()) {
    tweens->ScaleTo(parent->GetTransform(), {1.01f, 1.01f, 1.01f}, 0.1);
  }
  // The growth takes 0.1 seconds, so the parent holds 1.01 for another 0.1 and then snaps to
  // exactly 1, whatever its scale was before.
  Invoke("ResetScale", 0.2, [this] { ResetScale(); });
}

void UIActionManager::ResetScale() {
  if (GameObject* parent = Object().Parent()) parent->GetTransform().SetLocalScale({1, 1, 1});
}

}  // namespace sb
