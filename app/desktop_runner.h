#pragma once

#include <chrono>

#include "app/frame_driver.h"

namespace sb {

class DesktopPlatform;
class World;

// Runs a world in real time in its window: each frame takes the window's events, runs the
// world for the real time that has passed, and shows the result, at most `frameSeconds` apart
// (the display's refresh may hold it back further).
class DesktopRunner : public FrameDriver {
 public:
  static constexpr double kDefaultFrameSeconds = 1.0 / 60.0;

  DesktopRunner(World& world, DesktopPlatform& platform,
                double frameSeconds = kDefaultFrameSeconds);

  void RunFrame() override;
  // One frame of exactly `seconds` of game input, shown when that much real time has passed
  // (a replay keeps its recorded frames).
  void RunFrameOf(double seconds);
  double FrameSeconds() const override { return frameSeconds_; }
  // The window was closed or the game asked to quit.
  bool Finished() const override { return finished_; }

 private:
  void Show(double delta);

  using Clock = std::chrono::steady_clock;

  World& world_;
  DesktopPlatform& platform_;
  double frameSeconds_;
  Clock::time_point last_;
  bool started_ = false;
  bool finished_ = false;
};

}  // namespace sb
