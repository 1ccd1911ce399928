/*
 * Runs tweens as heap records, each with a closure that writes one value for a given progress. The
 * creating methods read the start value, wrap it in such a closure and hand it to Add, which
 * returns a handle. After each LateUpdate, Step turns elapsed time into eased progress and Finish
 * writes the end value. Ending a tween only marks it finished; Prune erases it once no loop over
 * the list is under way, because completion calls may add or kill tweens in the middle of one.
 */
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/tween/oscillation.h"
#include "platform/tween/tween_state.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace sb {

namespace {

float Snap(float v, bool snapping) {
  return snapping ? std::round(v) : v;
}
Vector3 Snap(Vector3 v, bool snapping) {
  return {Snap(v.x, snapping), Snap(v.y, snapping), Snap(v.z, snapping)};
}
float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

TweenManager::TweenManager(World& world) : world_(world) {}
// Defined here because the header only declares TweenState, and destroying the list needs the full
// type.
TweenManager::~TweenManager() = default;

// --- creating --------------------------------------------------------------------------

Tween TweenManager::Add(const void* target, GameObject& owner, const Component* component,
                        double duration, Ease ease, Apply apply) {
  auto s = std::make_unique<TweenState>();
  s->id = nextId_++;
  s->target = target;
  s->owner = &owner;
  s->component = component;
  // A negative or non-finite duration becomes 0, which the first step completes at once.
  s->duration = std::isfinite(duration) ? std::max(0.0, duration) : 0.0;
  s->ease = ease;
  // Even a zero-length tween waits for a later frame, which leaves the caller time to set loops,
  // easing and a callback on the handle.
  s->createdInFrame = world_.GetTime().FrameCount();
  s->apply = std::move(apply);
  const std::uint64_t id = s->id;
  tweens_.push_back(std::move(s));
  return Tween(*this, id);
}

Tween TweenManager::ScaleTo(Transform& target, Vector3 to, double duration) {
  const Vector3 from = target.LocalScale();
  Transform* t = &target;
  // No component is recorded for transform tweens; they are dropped through their owner object
  // instead.
  return Add(&target, target.Object(), nullptr, duration, Ease::OutQuad,
             [t, from, to](float p, bool snap) {
               t->SetLocalScale(Snap(Vector3::Lerp(from, to, p), snap));
             });
}

Tween TweenManager::MoveTo(Transform& target, Vector3 to, double duration) {
  const Vector3 from = target.LocalPosition();
  Transform* t = &target;
  return Add(&target, target.Object(), nullptr, duration, Ease::OutQuad,
             [t, from, to](float p, bool snap) {
               t->SetLocalPosition(Snap(Vector3::Lerp(from, to, p), snap));
             });
}

Tween TweenManager::AddOscillation(Transform& target, bool position, double duration,
                                   Oscillation path, bool snapping) {
  Transform* t = &target;
  // Each step writes this base plus an offset rather than adding to the current value, so nothing
  // accumulates and the zero last point restores the base.
  const Vector3 base = position ? target.LocalPosition() : target.LocalScale();
  // Linear, because the points of the path are already spaced evenly in time; another ease would
  // stretch some swings and squeeze others.
  Tween tween = Add(&target, target.Object(), nullptr, duration, Ease::Linear,
                    [t, base, position, path = std::move(path)](float p, bool snap) {
                      const Vector3 v = Snap(base + path.Sample(p), snap);
                      if (position) {
                        t->SetLocalPosition(v);
                      } else {
                        t->SetLocalScale(v);
                      }
                    });
  return tween.SetSnapping(snapping);
}

Tween TweenManager::ShakeScale(Transform& target, double duration, Vector3 strength, int vibrato,
                               float randomness, bool fadeOut) {
  return AddOscillation(
      target, false, duration,
      Oscillation::Shake(duration, strength, vibrato, randomness, fadeOut, world_.GetRandom()),
      false);
}

Tween TweenManager::ShakePosition(Transform& target, double duration, Vector3 strength, int vibrato,
                                  float randomness, bool snapping, bool fadeOut) {
  return AddOscillation(
      target, true, duration,
      Oscillation::Shake(duration, strength, vibrato, randomness, fadeOut, world_.GetRandom()),
      snapping);
}

Tween TweenManager::PunchScale(Transform& target, Vector3 punch, double duration, int vibrato,
                               float elasticity) {
  return AddOscillation(target, false, duration,
                        Oscillation::Punch(punch, duration, vibrato, elasticity), false);
}

Tween TweenManager::PunchPosition(Transform& target, Vector3 punch, double duration, int vibrato,
                                  float elasticity, bool snapping) {
  return AddOscillation(target, true, duration,
                        Oscillation::Punch(punch, duration, vibrato, elasticity), snapping);
}

Tween TweenManager::FadeTo(Graphic& target, float alpha, double duration) {
  const float from = target.Color.a;
  Graphic* g = &target;
  return Add(
      &target, target.Object(), &target, duration, Ease::OutQuad,
      [g, from, alpha](float p, bool snap) { g->Color.a = Snap(Lerp(from, alpha, p), snap); });
}

Tween TweenManager::FillTo(Image& target, float amount, double duration) {
  const float from = target.FillAmount;
  Image* image = &target;
  return Add(&target, target.Object(), &target, duration, Ease::OutQuad,
             [image, from, amount](float p, bool snap) {
               image->FillAmount = Snap(Lerp(from, amount, p), snap);
             });
}

Tween TweenManager::AnchorPosTo(RectTransform& target, Vector2 to, double duration, bool snapping) {
  const Vector2 from = target.AnchoredPosition;
  RectTransform* rt = &target;
  Tween tween = Add(&target, target.Object(), &target, duration, Ease::OutQuad,
                    [rt, from, to](float p, bool snap) {
                      const Vector2 v = Vector2::Lerp(from, to, p);
                      rt->AnchoredPosition = {Snap(v.x, snap), Snap(v.y, snap)};
                    });
  return tween.SetSnapping(snapping);
}

// --- running -----------------------------------------------------------------------------

TweenState* TweenManager::Find(std::uint64_t id) const {
  // Handles are mostly used right after creation: search from the newest.
  for (auto it = tweens_.rbegin(); it != tweens_.rend(); ++it) {
    // A finished tween may still be in the list while a loop runs; returning null makes its handle
    // inactive at once.
    if ((*it)->id == id) return (*it)->finished ? nullptr : it->get();
  }
  return nullptr;
}

// Progress is computed from the total elapsed time, so a long frame may skip whole cycles without
// drift. For a yoyo with duration 2 and elapsed 2.5, cycles is 1.25: the second cycle, at 0.25,
// runs backwards and gives 0.75.
void TweenManager::Step(TweenState& s, double dt) {
  if (std::isfinite(dt) && dt > 0) s.elapsed += dt;
  // Tested before the division below, and regardless of the loop count: a zero-length tween ends
  // even when set to loop for ever.
  if (s.duration <= 0) {
    Finish(s, true);
    return;
  }
  const double cycles = s.elapsed / s.duration;
  if (s.loops >= 0 && cycles >= s.loops) {
    Finish(s, true);
    return;
  }
  const double cycle = std::floor(cycles);
  float t = static_cast<float>(cycles - cycle);
  if (s.loopType == LoopType::Yoyo && std::fmod(cycle, 2.0) == 1.0) t = 1 - t;
  s.apply(ApplyEase(s.ease, t), s.snapping);
}

void TweenManager::Finish(TweenState& s, bool complete) {
  if (s.finished) return;
  // Set before the writes and the callback, so a kill from inside the callback finds nothing to do
  // and completion cannot run twice.
  s.finished = true;
  if (!complete) return;
  // The end of the last cycle; a yoyo with an even number of cycles ends where it started.
  const bool backAtStart = s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0;
  // The ease is skipped, since its curves all map 0 to 0 and 1 to 1. Two yoyo cycles end at 0,
  // three at 1; an endless yoyo completed by a kill goes to 1.
  s.apply(backAtStart ? 0.0f : 1.0f, s.snapping);
  if (s.onComplete) {
    // Moved out of the record first, so the callable and what it captured are released when the
    // call returns.
    const auto call = std::move(s.onComplete);
    call();
  }
}

void TweenManager::OnAfterLateUpdate(World& world) {
  const Time& time = world.GetTime();
  ++advancing_;
  // Tweens started by a completion call begin in the next frame.
  const std::size_t count = tweens_.size();
  // Indexed rather than iterated: a completion call may append and reallocate the list. The record
  // itself is a separate allocation, so the reference stays valid.
  for (std::size_t i = 0; i < count; ++i) {
    TweenState& s = *tweens_[i];
    if (s.finished || s.createdInFrame == time.FrameCount()) continue;
    Step(s, s.unscaled ? time.UnscaledDeltaTime() : time.DeltaTime());
  }
  --advancing_;
  Prune();
}

void TweenManager::Prune() {
  // A counter rather than a flag, because a completion call can kill other tweens and nest these
  // loops. Only the outermost one erases, so no record vanishes while an outer loop still uses it.
  if (advancing_ > 0) return;
  std::erase_if(tweens_, [](const auto& s) { return s->finished; });
}

// --- stopping ------------------------------------------------------------------------------

int TweenManager::KillTarget(const void* target, bool complete) {
  ++advancing_;  // completion calls may start or kill tweens
  int n = 0;
  // Taken before the loop, so tweens started by completion calls survive, even when everything is
  // being killed.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    TweenState& s = *tweens_[i];
    // A null target matches every tween; those already finished are not counted again.
    if (s.finished || (target && s.target != target)) continue;
    Finish(s, complete);
    ++n;
  }
  --advancing_;
  Prune();
  return n;
}

void TweenManager::KillOne(std::uint64_t id, bool complete) {
  TweenState* s = Find(id);
  if (!s) return;
  ++advancing_;
  Finish(*s, complete);
  --advancing_;
  Prune();
}

int TweenManager::Kill(const Transform& target, bool complete) {
  return KillTarget(&target, complete);
}
int TweenManager::Kill(const Component& target, bool complete) {
  return KillTarget(&target, complete);
}
int TweenManager::KillAll(bool complete) {
  return KillTarget(nullptr, complete);
}

int TweenManager::CountOf(const void* target) const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& s) {
    return !s->finished && s->target == target;
  }));
}

std::size_t TweenManager::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->finished; }));
}

// Marks the records directly instead of calling Finish, so neither the closure, which holds a raw
// pointer into the object, nor the callback runs. If this happens during a step, the loop skips
// the marked tweens and erases them at its end.
void TweenManager::OnObjectDestroyed(World&, GameObject& object) {
  for (auto& s : tweens_) {
    if (s->owner == &object) s->finished = true;
  }
  Prune();
}

void TweenManager::OnComponentDestroyed(World&, Component& component) {
  for (auto& s : tweens_) {
    // Matches only tweens created with a component, such as fades and fills; transform tweens hold
    // null here.
    if (s->component == &component) s->finished = true;
  }
  Prune();
}

void TweenManager::OnWorldShutdown(World&) {
  for (auto& s : tweens_) s->finished = true;
  Prune();
}

}  // namespace sb
