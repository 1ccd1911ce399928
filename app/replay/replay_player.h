#pragma once

#include <cstdint>
#include <functional>

#include "app/frame_driver.h"
#include "app/replay/replay.h"

namespace sb {

class World;

// Plays a recorded run's frames into a world built the same way (same content, seed,
// settings and store): before each frame it presses the buttons pressed before it, moves the
// gear lever where it was moved, and hands the vehicle controls that frame's input; then it
// runs the frame with its recorded length through `runFrame`.
class ReplayPlayer : public FrameDriver {
 public:
  using FrameFunction = std::function<void(double seconds)>;

  ReplayPlayer(World& world, const Replay& replay, FrameFunction runFrame);

  // Runs the next recorded frame. Throws Replay::Error when the run no longer matches the
  // recording (a pressed button is not there).
  void RunFrame() override;
  double FrameSeconds() const override;
  // Every frame played, or the game quit.
  bool Finished() const override;
  std::uint64_t FramesPlayed() const { return next_; }

 private:
  World& world_;
  const Replay& replay_;
  FrameFunction runFrame_;
  std::uint64_t next_ = 0;
  std::size_t nextPress_ = 0;
  bool quit_ = false;
};

}  // namespace sb
