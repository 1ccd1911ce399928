#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/service.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace sb {

class Component;
class Oscillation;
struct TweenState;
class Graphic;
class Image;
class RectTransform;
class Transform;

// Animates interface and scene values over time. Tweens advance after LateUpdate, by the frame's
// game time or, when unscaled, its real time; a tween started during a frame begins moving in
// the next one. Start values are taken when the tween is created. Tweens of an object that is
// destroyed are dropped without completing. Registered once per world:
//   world.Services().Add<TweenManager>(std::make_unique<TweenManager>(world));
class TweenManager : public Service {
 public:
  explicit TweenManager(World& world);
  ~TweenManager() override;

  // --- transforms (local values) ----------------------------------------------
  Tween ScaleTo(Transform& target, Vector3 to, double duration);
  Tween MoveTo(Transform& target, Vector3 to, double duration);
  Tween ShakeScale(Transform& target, double duration, Vector3 strength, int vibrato = 10,
                   float randomness = 90, bool fadeOut = true);
  Tween ShakePosition(Transform& target, double duration, Vector3 strength, int vibrato = 10,
                      float randomness = 90, bool snapping = false, bool fadeOut = true);
  Tween PunchScale(Transform& target, Vector3 punch, double duration, int vibrato = 10,
                   float elasticity = 1);
  Tween PunchPosition(Transform& target, Vector3 punch, double duration, int vibrato = 10,
                      float elasticity = 1, bool snapping = false);

  // --- interface ------------------------------------------------------------------
  // The alpha of a graphic's colour.
  Tween FadeTo(Graphic& target, float alpha, double duration);
  Tween FillTo(Image& target, float amount, double duration);
  Tween AnchorPosTo(RectTransform& target, Vector2 to, double duration, bool snapping = false);

  // --- stopping ---------------------------------------------------------------------
  // Every tween of the target, left where it is or completed. Returns how many were stopped.
  int Kill(const Transform& target, bool complete = false);
  int Kill(const Component& target, bool complete = false);
  int KillAll(bool complete = false);
  int CountOf(const Transform& target) const { return CountOf(static_cast<const void*>(&target)); }
  int CountOf(const Component& target) const { return CountOf(static_cast<const void*>(&target)); }
  std::size_t ActiveCount() const;

  // --- frame hooks ------------------------------------------------------------------
  void OnAfterLateUpdate(World& world) override;
  void OnObjectDestroyed(World& world, GameObject& object) override;
  void OnComponentDestroyed(World& world, Component& component) override;
  void OnWorldShutdown(World& world) override;

 private:
  friend class Tween;
  using Apply = std::function<void(float progress, bool snapping)>;

  Tween Add(const void* target, GameObject& owner, const Component* component, double duration,
            Ease ease, Apply apply);
  Tween AddOscillation(Transform& target, bool position, double duration, Oscillation path,
                       bool snapping);
  TweenState* Find(std::uint64_t id) const;
  void Step(TweenState& s, double dt);
  void Finish(TweenState& s, bool complete);
  int KillTarget(const void* target, bool complete);
  void KillOne(std::uint64_t id, bool complete);
  int CountOf(const void* target) const;
  void Prune();

  World& world_;
  std::vector<std::unique_ptr<TweenState>> tweens_;
  std::uint64_t nextId_ = 1;
  int advancing_ = 0;
};

}  // namespace sb
