#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/ease.h"

namespace sb {

class TweenManager;

// How a looping tween begins its next cycle: from the start again, or back the way it came.
enum class LoopType { Restart, Yoyo };

// A handle to one running tween, for setting it up fluently and for stopping it:
//   tweens.ScaleTo(transform, {1, 1, 1}, 0.5).SetLoops(-1).SetUnscaled();
// It stays safe to use after the tween has ended; it then does nothing.
class Tween {
 public:
  Tween() = default;

  // Cycles to play: 1 plays once, -1 (or any negative) plays for ever; 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Runs on real time, so it goes on while the game is paused.
  Tween& SetUnscaled(bool unscaled = true);
  Tween& SetEase(Ease ease);
  // Rounds every value it writes to whole units.
  Tween& SetSnapping(bool snapping = true);
  // Called once when the tween ends by itself or is killed with completion.
  Tween& OnComplete(std::function<void()> call);

  // Stops it, leaving the target where it is, or moving it to its final value.
  void Kill(bool complete = false);
  bool IsActive() const;
  std::uint64_t Id() const { return id_; }

 private:
  friend class TweenManager;
  Tween(TweenManager& manager, std::uint64_t id) : manager_(&manager), id_(id) {}

  TweenManager* manager_ = nullptr;
  std::uint64_t id_ = 0;
};

}  // namespace sb
