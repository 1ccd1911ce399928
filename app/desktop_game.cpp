/*
 * Runs the game in a window in one of three ways: normal play, a replay or a frame benchmark. Each
 * opens the platform first, lends it to the game's options, builds the composition from them and
 * shuts that down at the end. The platform is declared before the composition, so it is destroyed
 * after it. The returned number is the run's status, with 1 when no window can be opened.
 */
#include "app/desktop_game.h"

#include <csignal>
#include <cstdio>
#include <iostream>

#include "app/automation/automation_server.h"
#include "app/automation/op_catalog.h"
#include "app/autopilot/autopilot.h"
#include "app/command_line.h"
#include "app/desktop_automation_link.h"
#include "app/desktop_automation_ops.h"
#include "app/desktop_piloted_runner.h"
#include "app/desktop_platform.h"
#include "app/desktop_runner.h"
#include "app/frame_bench.h"
#include "app/replay/replay_run.h"
#include "app/replay/run_recording.h"
#include "platform/sdl/sdl_window.h"

namespace sb {

bool DesktopGame::CanOpenWindow() {
  return SdlWindow::CanOpen();
}

// The benchmark wins over a replay, and both win over normal play. Normal play and the benchmark
// move from `game`, so the caller must not rely on its contents afterwards.
int DesktopGame::Run(GameComposition::Options& game, const CommandLine& options) {
  if (options.FrameBench) return RunFrameBench(game, *options.FrameBench);
  if (options.Replay) return RunReplay(*options.Replay);
  std::unique_ptr<DesktopPlatform> platform;
  try {
    platform = DesktopPlatform::Open(
        {.Window = {.Width = options.WindowWidth, .Height = options.WindowHeight},
         .AudioDriver = {}});
  } catch (const SdlWindow::Error& e) {
    std::fprintf(stderr, "schoolbus: %s (without a display, run with --headless)\n", e.what());
    return 1;
  }
  std::unique_ptr<DesktopAutomationLink> link;
  if (options.AutomationPort) {
    try {
      // The port is taken before the game is built, so a port already in use ends the run with 2
      // before any scene starts.
      link = std::make_unique<DesktopAutomationLink>(*options.AutomationPort);
    } catch (const DesktopAutomationLink::Error& e) {
      std::fprintf(stderr, "schoolbus: %s\n", e.what());
      return 2;
    }
    // Drivers that asked for any free port read which one it is here.
    std::printf("automation: listening on 127.0.0.1:%d\n", link->Port());
    // Output to a pipe is buffered in blocks, so without the flush a waiting driver might not see
    // the port.
    std::fflush(stdout);
  }
  // Writing to a closed pipe then returns an error instead of killing the process.
  std::signal(SIGPIPE, SIG_IGN);
  game.Desktop = platform.get();
  game.Offline = options.Autopilot;
  // Read before the first scene starts, so it holds the store as it was before this run, and
  // before `game` is moved from on the next line.
  const std::string store = RunRecording::ReadStore(game.DataDirectory);
  GameComposition composition(std::move(game));
  composition.StartFirstScene();
  DesktopRunner runner(composition.GetWorld(), *platform, options.FrameSeconds);
  // The last run of each level is kept for replaying.
  RunRecording recording(composition, store, options.Record,
                         composition.GetOptions().DataDirectory / "replays");
  std::unique_ptr<Autopilot> pilot;
  if (options.Autopilot) {
    pilot = std::make_unique<Autopilot>(composition.GetWorld(), std::cout,
                                        Autopilot::LevelsOf(options));
  }
  // The pilot pointer is null without --autopilot, which the "autopilot" operation checks for.
  DesktopPilotedRunner frames(runner, recording, pilot.get());
  AutomationContext context(composition.GetWorld(), frames);
  AutomationServer server(context);
  OpCatalog::RegisterAll(server);
  DesktopAutomationOps::Register(server, *platform, composition.GetOptions().DataDirectory);
  DesktopAutomationOps::RegisterAutopilot(server, frames);
  // Requests are answered between frames, on this thread. The end is tested again after Serve
  // because a request may have ended the session, and then no further frame runs.
  while (!runner.Finished() && !context.EndRequested()) {
    if (link) link->Serve(server);
    if (context.EndRequested()) break;
    frames.RunFrame();
    // A driver on the port ends the session itself: it may still take pictures of the end.
    if (pilot && pilot->Done() && !link) break;
  }
  // Destroying the link joins its reader thread and closes the connection before the game is taken
  // down.
  link.reset();
  // The recording was built on the composition, so it is finished while that is still up.
  recording.Finish();
  // Without an autopilot a run that reaches this point returns 0.
  const int status = pilot ? pilot->Finish() : 0;
  composition.Shutdown();
  return status;
}

int DesktopGame::RunReplay(const std::filesystem::path& file) {
  std::unique_ptr<ReplayRun> run;
  try {
    // The file is loaded before the window opens, so one that throws Replay::Error is refused
    // without a window appearing.
    run = std::make_unique<ReplayRun>(file);
  } catch (const Replay::Error& e) {
    std::fprintf(stderr, "schoolbus: %s\n", e.what());
    return ReplayRun::kRefused;
  }
  std::unique_ptr<DesktopPlatform> platform;
  try {
    platform =
        DesktopPlatform::Open({.Window = {.Title = "School Bus (replay)"}, .AudioDriver = {}});
  } catch (const SdlWindow::Error& e) {
    std::fprintf(stderr, "schoolbus: %s (without a display, add --headless)\n", e.what());
    return 1;
  }
  // The game's options come from the replay and not from the command line.
  GameComposition::Options game = run->GameOptions();
  game.Desktop = platform.get();
  GameComposition composition(std::move(game));
  World& world = composition.GetWorld();
  // Asked once the world exists but before the first scene starts, so a refused replay plays no
  // frame.
  if (auto refusal = run->Refusal(world)) {
    std::fprintf(stderr, "schoolbus: %s\n", refusal->c_str());
    return ReplayRun::kRefused;
  }
  composition.StartFirstScene();
  DesktopRunner runner(world, *platform);
  // The run supplies the length of each frame, so the runner is given no frame time of its own;
  // the second callback tells the run when the runner has finished.
  const int status = run->Play(
      world, [&](double seconds) { runner.RunFrameOf(seconds); },
      [&] { return runner.Finished(); });
  composition.Shutdown();
  return status;
}

int DesktopGame::RunFrameBench(GameComposition::Options& game, const CommandLine::Bench& bench) {
  std::unique_ptr<DesktopPlatform> platform;
  try {
    // With vertical sync on, the display's refresh rate would cap the frame times being measured.
    // SDL's "dummy" audio driver needs no sound device.
    platform = DesktopPlatform::Open({.Window = {.Title = "School Bus (benchmark)",
                                                 .Width = bench.Width,
                                                 .Height = bench.Height,
                                                 .VSync = false},
                                      .AudioDriver = "dummy"});
  } catch (const SdlWindow::Error& e) {
    std::fprintf(stderr, "schoolbus: %s (the benchmark needs a display)\n", e.what());
    return 1;
  }
  game.Desktop = platform.get();
  game.InMemoryStore = true;  // a benchmark leaves the player's progress alone
  game.ScriptedInput = true;
  // No full-screen ad stops the drive being timed.
  game.Settings["ads.fill.interstitial"] = false;
  game.Settings["ads.fill.rewarded_interstitial"] = false;
  // The composition takes the options by move, so all the changes above must come first.
  GameComposition composition(std::move(game));
  const int result = FrameBench::Run(composition, *platform, bench, std::cout);
  composition.Shutdown();
  return result;
}

}  // namespace sb
