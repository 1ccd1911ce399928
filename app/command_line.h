#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sb {

// The options of the schoolbus program.
class CommandLine {
 public:
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  bool Help = false;
  bool Version = false;
  bool HasDesktop = false;
  bool Headless = false;
  bool Automation = false;
  bool Demo = false;
  // --check-content [DIR]: check the content files (of DIR, else the shipped ones) and exit.
  std::optional<std::filesystem::path> CheckContent;
  std::optional<std::filesystem::path> DataDirectory;
  std::optional<std::filesystem::path> SettingsFile;
  std::uint64_t Seed = 1;
  double FrameSeconds = 1.0 / 60.0;
  std::optional<int> AutomationPort;  // the windowed game's automation over TCP on loopback
  // --size WxH: the window's size in pixels (the game's window and the frame benchmark's).
  int WindowWidth = 1280;
  int WindowHeight = 720;
  std::vector<std::string> Overrides;  // "KEY=VALUE", in order
  // --bench-frames: time this many windowed frames of a level driven by a script.
  struct Bench {
    int Frames = 0;
    std::string Mode = "passenger";  // passenger, parking or multistorey
    int Level = 1;                   // from 1
    int Quality = 1;
    int Width = 1280;
    int Height = 720;
    std::optional<std::filesystem::path> Screenshot;  // the last measured frame, as a PNG
  };
  std::optional<Bench> FrameBench;
  // --autopilot: plays by itself; the levels chosen with --level (repeatable) or --all.
  bool Autopilot = false;
  bool AllLevels = false;
  struct Level {
    std::string Mode;  // passenger, parking or multistorey
    int Number = 1;    // from 1
  };
  std::vector<Level> Levels;
  std::optional<std::filesystem::path> Record;  // write the run's replay here
  std::optional<std::filesystem::path> Replay;  // play this replay

  // Throws Error naming the offending option.
  static CommandLine Parse(int argc, const char* const* argv);
  static std::string Usage();
};

}  // namespace sb
