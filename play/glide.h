#pragma once

#include <algorithm>

#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace sb {

// Moves `moving` the fraction t (clamped to 0 … 1) of the way to `target`'s pose. Called once
// per physics step, it approaches the target ever more slowly and never snaps onto it.
inline void GlideTowards(Transform& moving, const Transform& target, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  moving.SetPositionAndRotation(Vector3::Lerp(moving.Position(), target.Position(), t),
                                Quaternion::Slerp(moving.Rotation(), target.Rotation(), t));
}

// One physics step of a glide at `speed`, the fraction of the remaining way covered per second.
inline void GlideStep(Transform& moving, const Transform& target, float speed) {
  GlideTowards(moving, target, static_cast<float>(speed * Time::kFixedDeltaTime));
}

// One physics step of a glide at `speed` that turns, `turnFaster` times as fast as it moves,
// to look at `focus` from where it has got to.
inline void GlideStepLookingAt(Transform& moving, const Transform& target, const Transform& focus,
                               float speed, float turnFaster) {
  const float t = std::clamp(static_cast<float>(speed * Time::kFixedDeltaTime), 0.0f, 1.0f);
  const Vector3 at = Vector3::Lerp(moving.Position(), target.Position(), t);
  const Vector3 look = focus.Position() - at;
  const Quaternion facing =
      look.SqrMagnitude() > 1e-6f ? Quaternion::LookRotation(look) : moving.Rotation();
  moving.SetPositionAndRotation(
      at, Quaternion::Slerp(moving.Rotation(), facing, std::min(1.0f, t * turnFaster)));
}

}  // namespace sb
