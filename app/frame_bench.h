#pragma once

#include <ostream>
#include <vector>

#include "app/command_line.h"

namespace sb {

class DesktopPlatform;
class GameComposition;

// Times the windowed game: first an empty clear-and-swap loop (the floor the window and driver
// set), then a level opened straight from the start-up scenes and driven by a script (throttle
// held, steering swung left and right), each frame run as fast as it goes. Prints both; the
// level's line last: "frames N median X ms p99 Y ms draws D triangles T".
class FrameBench {
 public:
  struct Figures {
    double Median = 0;
    double P99 = 0;
  };
  static constexpr int kWarmUpFrames = 90;

  // The game must have been composed on `platform` with scripted input.
  static int Run(GameComposition& game, DesktopPlatform& platform, const CommandLine::Bench& bench,
                 std::ostream& out);
  static Figures Summarise(std::vector<double> milliseconds);
};

}  // namespace sb
