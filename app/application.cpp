/*
 * Turns the command line into one run of the program and its exit status. Run first answers the
 * requests that need no settings, then gathers settings and the data directory, and finally either
 * calls into the desktop module or composes a game here for the autopilot, automation or demo.
 * Those three modes start the first scene, drive the world through a HeadlessRunner and shut the
 * game down. A recording, where one is asked for, begins after the first scene has started and is
 * finished before Shutdown.
 */
#include "app/application.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <istream>
#include <ostream>

#include "app/automation/automation_server.h"
#include "app/automation/op_catalog.h"
#include "app/autopilot/autopilot.h"
#include "app/command_line.h"
#include "app/demo/demo_player.h"
#include "app/desktop_game.h"
#include "app/fd_stream_buf.h"
#include "app/game_composition.h"
#include "app/headless_runner.h"
#include "app/replay/replay_run.h"
#include "app/replay/run_recording.h"
#include "app/settings_loader.h"
#include "app/shared_module.h"
#include "platform/engine/log.h"
#include "platform/store/data_directory.h"
#include "scenes/play_content.h"

namespace sb {
namespace {

constexpr int kUsageError = 2;

// Returns the status as well as printing, so a caller can leave with a single return statement.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "schoolbus: %s\n", message.c_str());
  return kUsageError;
}

std::unique_ptr<SharedModule> OpenDesktop() {
  return SharedModule::Open(DesktopGame::kModuleFile);
}

}  // namespace

int Application::CheckContent(const std::filesystem::path& directory) {
  // An empty path stands for the game's own content directory, so the check can run without naming
  // one.
  const std::filesystem::path dir = directory.empty() ? PlayContent::Directory(nullptr) : directory;
  const PlayContent content = PlayContent::Load(dir, dir / "levels.json");
  const auto errors = content.AllErrors();
  for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  for (const auto* mode :
       {&content.Levels.Passenger, &content.Levels.Parking, &content.Levels.Multistorey}) {
    for (const auto& l : *mode) {
      std::printf("%-24s %4d s allowed, good drive about %4d s%s\n", l.Title.c_str(), l.Time,
                  l.GoodDriveSeconds, l.Broken() ? "  BROKEN" : "");
    }
  }
  std::printf("%s: %zu fault(s)\n", dir.string().c_str(), errors.size());
  // The status depends on AllErrors alone; the table above is printed whether or not there were
  // faults.
  return errors.empty() ? 0 : 1;
}

int Application::Run(int argc, const char* const* argv) {
  CommandLine options;
  try {
    options = CommandLine::Parse(argc, argv);
  } catch (const CommandLine::Error& e) {
    return Refuse(e.what());
  }
  // Help and version come before any settings are read, so a damaged settings file cannot stop
  // them.
  if (options.Help) {
    std::fputs(CommandLine::Usage().c_str(), stdout);
    return 0;
  }
  if (options.Version) {
    std::printf("schoolbus %s\n", SB_VERSION);
    return 0;
  }
  if (options.HasDesktop) {
    try {
      // The exit status is the answer: 0 when the module says it can open, 1 when it says no or
      // cannot be loaded. The temporary module handle lives until the end of the whole expression,
      // so it is still held during the call.
      return OpenDesktop()->Function<DesktopGame::CanOpenFunction>(DesktopGame::kCanOpenFunction)()
                 ? 0
                 : 1;
    } catch (const SharedModule::Error&) {
      return 1;
    }
  }
  if (options.CheckContent) return CheckContent(*options.CheckContent);
  // This has to precede the next check, which does not count a replay among the modes that satisfy
  // --headless. A replay without --headless passes on to the desktop module.
  if (options.Replay && options.Headless) return ReplayRun::RunHeadless(*options.Replay);
  if (options.Headless && !options.Automation && !options.Demo && !options.Autopilot) {
    return Refuse("--headless needs --automation, --demo or --autopilot (see --help)");
  }
  if (!options.Headless && (options.Automation || options.Demo)) {
    return Refuse("--automation and --demo run headless; add --headless (see --help)");
  }

  GameComposition::Options game;
  game.Seed = options.Seed;
  try {
    game.Settings =
        SettingsLoader::Load(options.SettingsFile.value_or(SettingsLoader::DefaultFile()));
    // Overrides go on top of the loaded file, in the order of the list, and a bad one is refused
    // with the same status as a bad file.
    for (const auto& assignment : options.Overrides) {
      SettingsLoader::ApplyOverride(game.Settings, assignment);
    }
  } catch (const SettingsLoader::Error& e) {
    return Refuse(e.what());
  }
  try {
    game.DataDirectory = DataDirectory::Resolve(options.DataDirectory);
  } catch (const std::exception& e) {
    return Refuse(e.what());
  }

  // The windowed game and the frame benchmark live in the desktop module.
  if (!options.Headless || options.FrameBench) {
    // Declared outside the try block so that the module handle outlives the call to run, whose
    // code comes from that module.
    std::unique_ptr<SharedModule> desktop;
    DesktopGame::RunFunction* run = nullptr;
    try {
      desktop = OpenDesktop();
      run = desktop->Function<DesktopGame::RunFunction>(DesktopGame::kRunFunction);
    } catch (const SharedModule::Error& e) {
      std::fprintf(stderr, "schoolbus: no window: %s (without one, run with --headless)\n",
                   e.what());
      return 1;
    }
    return run(game, options);
  }
  // What the run starts from, read before the game opens the store (for its replay).
  const std::string store = RunRecording::ReadStore(game.DataDirectory);
  // The autopilot's runs repeat exactly: no download may arrive at a different moment.
  game.Offline = options.Autopilot;
  // The options are moved away here, so the store has to be read and Offline set before this line,
  // and `game` must not be used after it.
  GameComposition composition(std::move(game));
  // When several modes are given, the autopilot wins over automation, and automation over the
  // demo.
  if (options.Autopilot) return RunAutopilot(composition, options, store);
  return options.Automation ? RunAutomation(composition, options, store)
                            : RunDemo(composition, options);
}

int Application::RunAutopilot(GameComposition& game, const CommandLine& options,
                              const std::string& store) {
  game.StartFirstScene();
  std::optional<RunRecording> recording;
  if (options.Record) recording.emplace(game, store, options.Record, std::nullopt);
  HeadlessRunner runner(game.GetWorld(), options.FrameSeconds);
  Autopilot pilot(game.GetWorld(), std::cout, Autopilot::LevelsOf(options));
  const int status = pilot.Play(runner);
  if (recording) recording->Finish();
  game.Shutdown();
  return status;
}

int Application::RunAutomation(GameComposition& game, const CommandLine& options,
                               const std::string& store) {
  // The responses get a descriptor of their own; whatever else prints to standard output
  // lands on standard error.
  std::fflush(stdout);
  // A driver that goes away must end the session normally (store saved), not kill the game.
  std::signal(SIGPIPE, SIG_IGN);
  // The duplicate must be taken before dup2 replaces standard output, or the way back to the
  // driver would be lost. With descriptors 0 to 2 in use, the copy gets the lowest free number
  // from 3 up.
  const int protocolFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (protocolFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    Log::Error("cannot set up the automation output");
    return 1;
  }
  {
    // The inner block destroys the streams, server and runner before protocolFd is closed below,
    // so none of them outlives the descriptor.
    FdStreamBuf inBuf(STDIN_FILENO);
    FdStreamBuf outBuf(protocolFd);
    std::istream in(&inBuf);
    std::ostream out(&outBuf);

    game.StartFirstScene();
    std::optional<RunRecording> recording;
    if (options.Record) recording.emplace(game, store, options.Record, std::nullopt);
    HeadlessRunner runner(game.GetWorld(), options.FrameSeconds);
    AutomationContext context(game.GetWorld(), runner);
    AutomationServer server(context);
    // Serve blocks until the session ends, so the operations have to be registered first; an
    // unregistered name is answered as unknown.
    OpCatalog::RegisterAll(server);
    server.Serve(in, out);
    if (recording) recording->Finish();
    game.Shutdown();
  }
  ::close(protocolFd);
  return 0;
}

// Takes no store because this mode makes no recording.
int Application::RunDemo(GameComposition& game, const CommandLine& options) {
  game.StartFirstScene();
  HeadlessRunner runner(game.GetWorld(), options.FrameSeconds);
  DemoPlayer player(game.GetWorld(), runner, std::cout);
  player.Play();
  game.Shutdown();
  return 0;
}

}  // namespace sb
