#include "platform/ui/pop_in.h"

#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"

namespace sb {

void PopIn::OnEnable() {
  auto* tweens = GetWorld().Services().Get<TweenManager>();
  if (!tweens || Seconds <= 0) return;
  Transform& t = GetTransform();
  t.SetLocalScale({From, From, 1});
  tweens->ScaleTo(t, {1, 1, 1}, Seconds).SetEase(Ease::OutCubic).SetUnscaled();
}

void PopIn::OnDisable() {
  // Hidden half-grown, it is shown whole next time rather than stuck small.
  if (auto* tweens = GetWorld().Services().Get<TweenManager>()) tweens->Kill(GetTransform());
  GetTransform().SetLocalScale({1, 1, 1});
}

}  // namespace sb
