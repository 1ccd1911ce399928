/*
 * Draws a multiplier, shows it on the text and starts two scale tweens, paced by real-time waits.
 */
#include "play/reward_multiplier_zoom.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/text.h"

namespace sb {
namespace {

void ScaleUnscaled(World& world, GameObject* object, float scale, double seconds) {
  auto* tweens = world.Services().Get<TweenManager>();
  if (tweens && object) {
    tweens->ScaleTo(object->GetTransform(), Vector3::One() * scale, seconds).SetUnscaled();
  }
}

}  // namespace

Coroutine ZoomRewardMultiplierOnce(World& world, GameObject* watchAdText, int& multiplier) {
  // The upper bound is exclusive, so 6 is never drawn.
  multiplier = world.GetRandom().Range(2, 6);
  if (Text* text = watchAdText ? watchAdText->GetComponent<Text>() : nullptr) {
    text->SetText(std::to_string(multiplier) + "X");
  }
  ScaleUnscaled(world, watchAdText, 1, 1);
  co_await WaitRealtime{0.5};
  // Starts halfway through the one-second tween and outlasts this coroutine by a second, so a
  // caller that repeats at once overlaps it.
  ScaleUnscaled(world, watchAdText, 1.5f, 1.5);
  co_await WaitRealtime{0.5};
}

}  // namespace sb
