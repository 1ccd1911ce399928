/*
 * Drives the element's local scale with tweens, growing it on enable and shrinking it on disable.
 * While it shrinks, leaving_ is set and an entry stands in LeavingElements; Settle ends that
 * state, on completion or when the element is shown again.
 */
#include "platform/ui/pop_in.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/leaving_elements.h"

namespace sb {

float PopIn::Presence() const {
  if (!leaving_) return 1;
  const float scale = GetTransform().LocalScale().y;
  // From at 1 or above leaves no range to divide by. With From = 0.9, a scale of 0.95 gives 0.5.
  if (From >= 1 || !std::isfinite(scale)) return 0;
  return std::clamp((scale - From) / (1 - From), 0.0f, 1.0f);
}

void PopIn::OnEnable() {
  auto* tweens = GetWorld().Services().Get<TweenManager>();
  // Shown again while leaving: the outgoing tween and its entry must go before the new growth
  // starts.
  if (leaving_) Settle();
  if (!tweens || Seconds <= 0) return;
  Transform& t = GetTransform();
  t.SetLocalScale({From, From, 1});
  tweens->ScaleTo(t, {1, 1, 1}, Seconds).SetEase(Ease::OutCubic).SetUnscaled();
}

void PopIn::OnDisable() {
  auto* tweens = GetWorld().Services().Get<TweenManager>();
  // Hidden half-grown, it leaves from where it stood and is shown whole next time.
  if (tweens) tweens->Kill(GetTransform());
  GameObject* root = HiddenRoot();
  // Without a departure to animate, full scale is restored at once, since the killed tween may
  // have stopped part-way.
  if (!tweens || OutSeconds <= 0 || !root || GetWorld().IsShuttingDown() ||
      Object().IsDestroyRequested()) {
    GetTransform().SetLocalScale({1, 1, 1});
    return;
  }
  leaving_ = true;
  LeavingElements::Of(GetWorld()).Add(*root, *this);
  tweens->ScaleTo(GetTransform(), {From, From, 1}, OutSeconds)
      .SetEase(Ease::InQuad)
      .SetUnscaled()
      .OnComplete([this] { Settle(); });
}

void PopIn::OnDestroy() {
  // Uses Get rather than Of, so destruction does not create the service.
  if (auto* leaving = GetWorld().Services().Get<LeavingElements>()) leaving->Remove(*this);
}

GameObject* PopIn::HiddenRoot() {
  for (GameObject* o = &Object(); o; o = o->Parent()) {
    if (!o->ActiveSelf()) return o;
  }
  return nullptr;  // a component switched off, or the whole scene going
}

void PopIn::Settle() {
  leaving_ = false;
  if (auto* leaving = GetWorld().Services().Get<LeavingElements>()) leaving->Remove(*this);
  if (auto* tweens = GetWorld().Services().Get<TweenManager>()) tweens->Kill(GetTransform());
  GetTransform().SetLocalScale({1, 1, 1});
}

}  // namespace sb
