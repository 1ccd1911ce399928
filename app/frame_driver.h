#pragma once

namespace sb {

// Moves a running game on by one frame. The headless runner steps a virtual clock; a windowed
// build would wait for its next real frame instead, so automation reads the same either way.
class FrameDriver {
 public:
  virtual ~FrameDriver() = default;

  virtual void RunFrame() = 0;
  // Real seconds one frame lasts.
  virtual double FrameSeconds() const = 0;
  // The game asked to end (the operating system reported a quit).
  virtual bool Finished() const = 0;
};

}  // namespace sb
