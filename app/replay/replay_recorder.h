#pragma once

#include "app/replay/replay.h"
#include "platform/ui/button_press_observer.h"

namespace sb {

// Records a run as it is played: registered as the world's ButtonPressObserver, it hears
// every press, and at the end of every frame it keeps that frame's length and the input the
// vehicle controls gathered for it.
class ReplayRecorder : public ButtonPressObserver {
 public:
  // `start` carries what the run started from (content, seed, settings, store).
  explicit ReplayRecorder(Replay start) : replay_(std::move(start)) {}

  void OnButtonPressed(Button& button) override;
  void OnFrameEnd(World& world) override;

  const Replay& Recording() const { return replay_; }
  // The recording so far, with the bus's pose at this moment as its end.
  Replay Snapshot(World& world) const;
  // Where the run stands after `frames` frames: the scene and the driven bus's pose.
  static nlohmann::json EndOf(World& world, std::size_t frames);

 private:
  Replay replay_;
};

}  // namespace sb
