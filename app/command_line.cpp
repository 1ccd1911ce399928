/*
 * Turns the program's arguments into a CommandLine, or throws CommandLine::Error with a message
 * for the user at the first thing wrong. Small parsers each check one kind of value and accept it
 * only if the whole text fits. Parse reads the arguments once from left to right, and only then
 * checks which options go together, so their order does not matter to those rules. Usage holds the
 * help text, kept by hand beside the parser.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "scenes/level_data_file.h"

namespace sb {
namespace {

// A frame shorter than a millisecond makes one "advance" of a minute take most of an hour of
// stepping (and one below the double's precision counts no frames at all).
constexpr double kMinFrameSeconds = 0.001;
constexpr double kMaxFrameSeconds = 1.0;

// from_chars takes no leading space or plus sign, and none before an unsigned number takes a
// minus. It stops at the first character that does not fit, so "12a" leaves end short of the
// text's end and is refused. An empty text or a number past 64 bits sets ec.
std::uint64_t ParseSeed(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    throw CommandLine::Error("--seed needs a whole number from 0 to 18446744073709551615, got \"" +
                             std::string(text) + "\"");
  }
  return value;
}

// Takes a std::string because strtod needs the closing zero. Exponents work, so "1e-2" gives 0.01,
// but "1/60" stops at the slash and is refused.
double ParseFrameSeconds(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The isfinite test is what stops "nan": both range comparisons are false for it, so it would
  // otherwise pass.
  if (text.empty() || *end != '\0' || !std::isfinite(value) || value < kMinFrameSeconds ||
      value > kMaxFrameSeconds) {
    throw CommandLine::Error("--frame-dt needs seconds from 0.001 to 1, got \"" + text + "\"");
  }
  return value;
}

// A minus sign parses for an int, so the range test has to refuse negatives itself. Port 0 is
// allowed.
int ParsePort(std::string_view text) {
  int value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535) {
    throw CommandLine::Error("--automation-port needs a port from 0 to 65535, got \"" +
                             std::string(text) + "\"");
  }
  return value;
}

// Both limits are included. The option's name is passed in only for the message, which lets
// several options share this check.
int ParseWhole(const std::string& option, std::string_view text, int lo, int hi) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
    throw CommandLine::Error(option + " needs a whole number from " + std::to_string(lo) + " to " +
                             std::to_string(hi) + ", got \"" + std::string(text) + "\"");
  }
  return value;
}

// "MODE:N", e.g. "parking:3".
CommandLine::Level ParseLevel(const std::string& text) {
  // Without a colon, substr takes the whole text as the mode; the check below then throws before
  // colon + 1 is ever used.
  const auto colon = text.find(':');
  const std::string mode = text.substr(0, colon);
  if (colon == std::string::npos ||
      (mode != "passenger" && mode != "parking" && mode != "multistorey")) {
    throw CommandLine::Error(
        "--level needs MODE:N with MODE passenger, parking or multistorey, got \"" + text + "\"");
  }
  // The highest level depends on the mode, so the same number may be valid for one and refused for
  // another. Levels count from 1 here.
  const std::size_t count = mode == "passenger" ? LevelDataFile::kPassengerLevels
                            : mode == "parking" ? LevelDataFile::kParkingLevels
                                                : LevelDataFile::kMultistoreyLevels;
  // Everything after the first colon must be the number, so "parking:" and "parking:3:4" both
  // fail.
  return {mode, ParseWhole("--level", std::string_view(text).substr(colon + 1), 1,
                           static_cast<int>(count))};
}

// Splits at the first small x: "1280x720" gives 1280 and 720. A second x ends up in the height's
// text and is refused there.
void ParseWindowSize(CommandLine& cl, const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos) throw CommandLine::Error("--size needs WxH, got \"" + text + "\"");
  cl.WindowWidth = ParseWhole("--size", std::string_view(text).substr(0, x), 64, 7680);
  cl.WindowHeight = ParseWhole("--size", std::string_view(text).substr(x + 1), 64, 4320);
}

}  // namespace

// Values are checked as they are read, combinations after the loop. A repeated option with a
// single value keeps the last one given, while --level and --set add to their lists in order.
CommandLine CommandLine::Parse(int argc, const char* const* argv) {
  CommandLine cl;
  // Remembers that --size was given, which the width and height alone cannot show when they equal
  // the defaults.
  bool sized = false;
  // Options that say what a run starts from, which a replay takes from its file instead.
  std::vector<std::string> startingPoint;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seed" || arg == "--set" || arg == "--settings" || arg == "--data-dir" ||
        arg == "--frame-dt") {
      startingPoint.push_back(arg);
    }
    // Moves i past the value, so the loop does not read it as an option. The next argument is
    // taken whatever it looks like, even with leading dashes.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw Error(arg + " needs a value");
      return argv[++i];
    };
    // Creates the bench settings on first use, so --quality may stand before or after
    // --bench-frames. It also means that any one of the bench options makes FrameBench set in the
    // checks below.
    auto bench = [&cl]() -> Bench& {
      if (!cl.FrameBench) cl.FrameBench = Bench{};
      return *cl.FrameBench;
    };
    if (arg == "--help" || arg == "-h") {
      // Only notes the request: reading goes on, and a wrong option later on the line still
      // throws.
      cl.Help = true;
    } else if (arg == "--version") {
      cl.Version = true;
    } else if (arg == "--has-desktop") {
      cl.HasDesktop = true;
    } else if (arg == "--headless") {
      cl.Headless = true;
    } else if (arg == "--automation") {
      cl.Automation = true;
    } else if (arg == "--demo") {
      cl.Demo = true;
    } else if (arg == "--check-content") {
      // The directory is optional. An empty path records that the check was asked for without one,
      // and the next argument is taken only if it does not start with two dashes.
      cl.CheckContent = std::filesystem::path();
      if (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0) {
        cl.CheckContent = argv[++i];
      }
    } else if (arg == "--data-dir") {
      cl.DataDirectory = value();
    } else if (arg == "--settings") {
      cl.SettingsFile = value();
    } else if (arg == "--seed") {
      cl.Seed = ParseSeed(value());
    } else if (arg == "--frame-dt") {
      cl.FrameSeconds = ParseFrameSeconds(value());
    } else if (arg == "--automation-port") {
      cl.AutomationPort = ParsePort(value());
    } else if (arg == "--bench-frames") {
      bench().Frames = ParseWhole(arg, value(), 1, 1000000);
    } else if (arg == "--level") {
      cl.Levels.push_back(ParseLevel(value()));
    } else if (arg == "--all") {
      cl.AllLevels = true;
    } else if (arg == "--autopilot") {
      cl.Autopilot = true;
    } else if (arg == "--record") {
      cl.Record = value();
    } else if (arg == "--replay") {
      cl.Replay = value();
    } else if (arg == "--quality") {
      bench().Quality = ParseWhole(arg, value(), 0, 2);
    } else if (arg == "--size") {
      ParseWindowSize(cl, value());
      sized = true;
    } else if (arg == "--bench-screenshot") {
      bench().Screenshot = value();
    } else if (arg == "--set") {
      // Kept as written; the KEY=VALUE form is not checked here.
      cl.Overrides.push_back(value());
    } else {
      throw Error("unknown option \"" + arg + "\" (see --help)");
    }
  }
  if (cl.Automation && cl.Demo) throw Error("--automation and --demo cannot be combined");
  if (cl.FrameBench) {
    // Copied after the loop because --size may come after the bench options.
    cl.FrameBench->Width = cl.WindowWidth;
    cl.FrameBench->Height = cl.WindowHeight;
  }
  if (sized && cl.Headless) throw Error("--size is the window's; headless runs have none");
  // The bench plays one level, the first one named.
  if (cl.FrameBench && !cl.Levels.empty()) {
    cl.FrameBench->Mode = cl.Levels.front().Mode;
    cl.FrameBench->Level = cl.Levels.front().Number;
  }
  // Each term adds 0 or 1, so the sum is the number of modes chosen. None at all is allowed.
  const int modes =
      cl.Automation + cl.Demo + cl.Autopilot + cl.Replay.has_value() + cl.FrameBench.has_value();
  if (modes > 1) {
    throw Error("choose one of --automation, --demo, --autopilot, --replay and --bench-frames");
  }
  if ((!cl.Levels.empty() || cl.AllLevels) && !cl.Autopilot && !cl.FrameBench) {
    throw Error("--level and --all go with --autopilot (or --level with --bench-frames)");
  }
  if (cl.AllLevels && !cl.Levels.empty()) throw Error("--all and --level cannot be combined");
  // The message names the first such option given.
  if (cl.Replay && !startingPoint.empty()) {
    throw Error(startingPoint.front() +
                " cannot be used with --replay: a replay plays with the seed, settings, saved "
                "game and frame lengths it was recorded with");
  }
  if (cl.Record && (cl.Replay || cl.Demo || cl.FrameBench)) {
    throw Error("--record records a played run: the autopilot, automation or the window");
  }
  // ParseWhole accepts no count below 1, so 0 here means that --bench-frames was not given and
  // another option created the bench.
  if (cl.FrameBench && cl.FrameBench->Frames == 0) {
    throw Error("--quality and --bench-screenshot go with --bench-frames N");
  }
  if (cl.FrameBench && (cl.Headless || cl.AutomationPort)) {
    throw Error("--bench-frames times the windowed game; it takes no --headless or automation");
  }
  if (cl.AutomationPort && cl.Headless) {
    throw Error("--automation-port is for the windowed game; headless runs use --automation");
  }
  return cl;
}

// Defaults and limits are typed into the text, so a change to the frame length limits, the quality
// range or a new option in Parse has to be repeated here.
std::string CommandLine::Usage() {
  return "usage: schoolbus [options]                        the game in a window\n"
         "       schoolbus --headless (--automation | --demo) [options]\n"
         "       schoolbus [--headless] --autopilot [--level MODE:N ... | --all] [options]\n"
         "       schoolbus [--headless] --replay FILE\n"
         "\n"
         "  --headless          run without a window on a virtual clock\n"
         "  --automation        read automation requests (JSON lines) on standard input\n"
         "  --demo              play through the scenes by itself and exit\n"
         "  --autopilot         play the tutorial (when not done) and the chosen levels by\n"
         "                      itself; exit 0 when every one was completed\n"
         "    --level MODE:N    a level to play (repeatable; default passenger:1)\n"
         "    --all             every level of the three modes, in order\n"
         "  --record FILE       save the run as a replay (autopilot, automation, window)\n"
         "  --replay FILE       play a recorded run again and check it ends the same way\n"
         "  --data-dir DIR      where the store and the game's files live\n"
         "  --settings FILE     settings file (default data/settings.json)\n"
         "  --set KEY=VALUE     override one setting (repeatable)\n"
         "  --seed N            seed of every random draw (default 1)\n"
         "  --frame-dt SECONDS  real-time length of one frame, 0.001 to 1 (default 1/60)\n"
         "  --size WxH          the window's size in pixels (default 1280x720)\n"
         "  --automation-port PORT  windowed game: automation requests over one TCP\n"
         "                      connection on 127.0.0.1 (0 picks a free port, printed)\n"
         "  --bench-frames N    time N windowed frames of a level driven by a script and\n"
         "                      print: frames N median X ms p99 Y ms draws D triangles T\n"
         "    --level MODE:N    the level (passenger, parking or multistorey; default "
         "passenger:1)\n"
         "    --quality Q       0 low, 1 medium (default), 2 high\n"
         "    --bench-screenshot FILE  save the last measured frame as a PNG\n"
         "  --check-content [DIR]  check the levels, town and car park files (of DIR,\n"
         "                      else the shipped ones), print each fault and exit\n"
         "  --has-desktop       exit 0 when the windowed game can open a window here\n"
         "  --version           print the version\n"
         "  --help              print this text\n";
}

}  // namespace sb
