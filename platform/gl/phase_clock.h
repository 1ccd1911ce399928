#pragma once

#include <chrono>

namespace sb {

// Splits a stretch of the calling thread's work into phases, each with its wall time and the
// thread's own CPU time (the difference is time spent waiting, e.g. for the rasteriser).
class PhaseClock {
 public:
  using Clock = std::chrono::steady_clock;
  struct Phase {
    double WallMs = 0;
    double CpuMs = 0;
    Phase& operator+=(const Phase& o) {
      WallMs += o.WallMs;
      CpuMs += o.CpuMs;
      return *this;
    }
  };
  // A moment on both clocks.
  struct Stamp {
    Clock::time_point Wall;
    double CpuMs = 0;
    static Stamp Now();
    // The phase from `from` to this moment.
    Phase Since(const Stamp& from) const;
  };

  PhaseClock();
  // Adds the time since the last lap (or since construction) to `phase`.
  void Lap(Phase& phase);
  // The calling thread's CPU time so far, in ms.
  static double ThreadCpuMs();
  // The whole process's CPU time so far (every thread, the rasteriser's too), in ms.
  static double ProcessCpuMs();

 private:
  Stamp last_;
};

}  // namespace sb
