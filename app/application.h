#pragma once

#include <filesystem>

namespace sb {

class CommandLine;
class GameComposition;

// The schoolbus program: reads the command line and settings, composes the game, and runs
// the chosen mode. Returns the process exit status (2 for a bad command line or settings).
class Application {
 public:
  static int Run(int argc, const char* const* argv);

 private:
  // Exit status 0 when every content file and level is sound, else 1 (faults on stderr).
  static int CheckContent(const std::filesystem::path& directory);
  static int RunAutomation(GameComposition& game, const CommandLine& options);
  static int RunDemo(GameComposition& game, const CommandLine& options);
};

}  // namespace sb
