#pragma once

#include "app/frame_driver.h"

namespace sb {

class World;

// Runs a world on a virtual clock: every frame lasts exactly `frameSeconds` of real time, and
// nothing happens between frames, so a run is the same every time.
class HeadlessRunner : public FrameDriver {
 public:
  static constexpr double kDefaultFrameSeconds = 1.0 / 60.0;

  HeadlessRunner(World& world, double frameSeconds) : world_(world), frameSeconds_(frameSeconds) {}

  void RunFrame() override;
  double FrameSeconds() const override { return frameSeconds_; }
  // A frame has ended with the game's request to quit.
  bool Finished() const override { return finished_; }

 private:
  World& world_;
  double frameSeconds_;
  bool finished_ = false;
};

}  // namespace sb
