#pragma once

#include "app/command_line.h"
#include "app/game_composition.h"

namespace sb {

// The windowed game: opens the window, composes the game on its devices and runs it in real
// time, with the automation port when asked for; or the windowed frame benchmark. Lives in the
// desktop module, which the program loads only when a window is asked for.
class DesktopGame {
 public:
  static constexpr const char* kModuleFile = "schoolbus_desktop.so";
  // The module's entry points, called by the program.
  using RunFunction = int(GameComposition::Options& game, const CommandLine& options);
  using CanOpenFunction = bool();
  static constexpr const char* kRunFunction = "SbRunDesktopGame";
  static constexpr const char* kCanOpenFunction = "SbCanOpenWindow";

  // Returns the process exit status; 1 when no window can be opened.
  static int Run(GameComposition::Options& game, const CommandLine& options);
  static bool CanOpenWindow();

 private:
  static int RunFrameBench(GameComposition::Options& game, const CommandLine::Bench& bench);
  static int RunReplay(const std::filesystem::path& file);
};

}  // namespace sb
