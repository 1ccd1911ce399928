#pragma once

#include <filesystem>
#include <string>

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
  // `store`: the saved store the run starts from, for its recording.
  static int RunAutomation(GameComposition& game, const CommandLine& options,
                           const std::string& store);
  static int RunAutopilot(GameComposition& game, const CommandLine& options,
                          const std::string& store);
  static int RunDemo(GameComposition& game, const CommandLine& options);
};

}  // namespace sb
