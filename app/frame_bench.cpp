#include "app/frame_bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>

#include "app/automation/button_finder.h"
#include "app/desktop_platform.h"
#include "app/game_composition.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/phase_clock.h"
#include "platform/input/virtual_input.h"
#include "platform/os/operating_system.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/vehicle/car_controller.h"
#include "state/game_manager.h"
#include "state/game_utils.h"

namespace sb {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kStartUpSeconds = 20;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Where one frame's time went on the main thread.
struct Phases {
  PhaseClock::Phase Game, Collect, Shadow, World, Upscale, Interface, Swap;
  Phases& operator+=(const Phases& o) {
    Game += o.Game;
    Collect += o.Collect;
    Shadow += o.Shadow;
    World += o.World;
    Upscale += o.Upscale;
    Interface += o.Interface;
    Swap += o.Swap;
    return *this;
  }
};

Phases Frame(GameComposition& game, DesktopPlatform& p) {
  const auto start = PhaseClock::Stamp::Now();
  p.PumpEvents(game.GetWorld());
  p.PrepareFrame();
  game.GetWorld().Frame(kFrameSeconds);
  const auto drawn = PhaseClock::Stamp::Now();
  p.Present();
  Phases f;
  f.Swap = PhaseClock::Stamp::Now().Since(drawn);
  if (const GlRenderer* r = p.Renderer()) {
    const auto& s = r->LastFrame();
    // The game's own update before the 3D; the interface and the end of the frame after it.
    f.Game = s.Began.Since(start);
    f.Collect = s.Collect;
    f.Shadow = s.Shadow;
    f.World = s.World;
    f.Upscale = s.Upscale;
    f.Interface = drawn.Since(s.Ended);
    // The upscale is drawn from within the interface's turn, just before its painting.
    f.Interface.WallMs -= s.Upscale.WallMs;
    f.Interface.CpuMs -= s.Upscale.CpuMs;
  }
  return f;
}

bool Press(World& world, const char* operation) {
  Button* b = ButtonFinder::TopmostPressable(world, operation, std::nullopt);
  if (!b) return false;
  b->Click();
  return true;
}

// Throttle held three seconds in four; a short swing of the wheel one way, later the other,
// so the bus keeps to its street while the camera sweeps the town the way a driver's does.
void Drive(VirtualInput& input, int frame) {
  using K = Input::Key;
  const int t = frame % 240;
  input.SetKey(K::Up, t < 180);
  input.SetKey(K::Left, t >= 60 && t < 75);
  input.SetKey(K::Right, t >= 180 && t < 195);
}

}  // namespace

FrameBench::Figures FrameBench::Summarise(std::vector<double> ms) {
  if (ms.empty()) return {};
  std::sort(ms.begin(), ms.end());
  auto at = [&ms](double q) {
    const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(ms.size()))) - 1;
    return ms[std::min(i, ms.size() - 1)];
  };
  const std::size_t n = ms.size();
  const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
  return {median, at(0.99)};
}

int FrameBench::Run(GameComposition& game, DesktopPlatform& platform,
                    const CommandLine::Bench& bench, std::ostream& out) {
  World& world = game.GetWorld();
  auto* input = dynamic_cast<VirtualInput*>(world.Services().Get<Input>());
  if (!input) {
    out << "bench: the game was composed without scripted input\n";
    return 1;
  }
  out << std::fixed << std::setprecision(2);

  // The floor: what a frame costs that draws nothing.
  std::vector<double> floor;
  for (int i = 0; i < kWarmUpFrames + bench.Frames; ++i) {
    const auto start = Clock::now();
    platform.PresentEmpty();
    if (i >= kWarmUpFrames) floor.push_back(Milliseconds(Clock::now() - start));
  }
  const Figures f = Summarise(floor);
  out << "floor (clear and swap): frames " << bench.Frames << " median " << f.Median << " ms p99 "
      << f.P99 << " ms\n";

  // Through the start-up scenes until the game's managers exist, then straight into the level.
  game.StartFirstScene();
  GameManager* gm = nullptr;
  for (double t = 0; t < kStartUpSeconds; t += kFrameSeconds) {
    gm = GameManager::Instance(world);
    if (gm && !gm->PassengersDataList.empty() && !gm->BusesDataList.empty()) break;
    Frame(game, platform);
  }
  if (!gm) {
    out << "bench: the game's manager never started\n";
    return 1;
  }
  if (auto* store = world.Services().Get<KeyValueStore>()) {
    store->SetInt(std::string(GameUtils::TAG_GRAPHICS), bench.Quality);
  }
  gm->IsPassengerMode = bench.Mode == "passenger";
  gm->IsParkingMode = bench.Mode == "parking";
  gm->IsMultistoreyMode = bench.Mode == "multistorey";
  auto& levels = gm->IsPassengerMode ? gm->PassengersDataList
                 : gm->IsParkingMode ? gm->ParkingDataList
                                     : gm->MultistoreyDataList;
  if (levels.empty() || bench.Level > static_cast<int>(levels.size())) {
    out << "bench: there is no " << bench.Mode << " level " << bench.Level << "\n";
    return 1;
  }
  gm->SelectedLevel = &levels[static_cast<std::size_t>(bench.Level - 1)];
  if (!gm->SelectedBus && !gm->BusesDataList.empty()) gm->SelectedBus = &gm->BusesDataList[0];
  world.LoadScene("GamePlay");
  for (int i = 0; i < 60 * 40; ++i) {
    Frame(game, platform);
    if (i > 30 && Press(world, "OnEngineStartButtonClick")) break;
  }
  if (auto* os = world.Services().Get<OperatingSystem>()) os->SetQualityLevel(bench.Quality);

  std::vector<double> times;
  Phases sum;
  double draws = 0, triangles = 0;
  const GlRenderer* renderer = platform.Renderer();
  double processCpu = 0, mainCpu = 0;
  for (int i = 0; i < kWarmUpFrames + bench.Frames; ++i) {
    Drive(*input, i);
    // The opening may take the start button back until it has shown the stop; press again.
    if (i % 30 == 0) Press(world, "OnEngineStartButtonClick");
    if (i == kWarmUpFrames + bench.Frames - 1 && bench.Screenshot) {
      platform.RequestScreenshot(*bench.Screenshot);
    }
    const auto start = Clock::now();
    const double cpuStart = PhaseClock::ProcessCpuMs(), mainStart = PhaseClock::ThreadCpuMs();
    const Phases f = Frame(game, platform);
    if (i < kWarmUpFrames) continue;
    times.push_back(Milliseconds(Clock::now() - start));
    processCpu += PhaseClock::ProcessCpuMs() - cpuStart;
    mainCpu += PhaseClock::ThreadCpuMs() - mainStart;
    sum += f;
    draws += static_cast<double>(renderer->LastFrame().Draws);
    triangles += static_cast<double>(renderer->LastFrame().Triangles);
  }
  const Figures level = Summarise(times);
  if (const auto* car = world.FindObjectOfType<CarController>()) {
    out << "bus at " << car->Speed() << " km/h after " << (kWarmUpFrames + bench.Frames) / 60.0
        << " s of driving\n";
  }
  const double n = static_cast<double>(bench.Frames);
  out << "level " << bench.Mode << ":" << bench.Level << " quality " << renderer->Quality().Level
      << " size " << bench.Width << "x" << bench.Height << "\n";
  // The rasteriser's threads work behind the main thread: their share is the rest.
  out << "cpu ms a frame: process " << processCpu / n << " main thread " << mainCpu / n
      << " other threads " << (processCpu - mainCpu) / n << "\n";
  // Mean ms a frame, wall / the main thread's CPU: a wall time above the CPU time is waiting.
  auto phase = [&out, n](const char* name, const PhaseClock::Phase& p) {
    out << " " << name << " " << p.WallMs / n << "/" << p.CpuMs / n;
  };
  out << "main thread, ms wall/cpu:";
  phase("game", sum.Game);
  phase("collect", sum.Collect);
  phase("shadow", sum.Shadow);
  phase("world", sum.World);
  phase("upscale", sum.Upscale);
  phase("interface", sum.Interface);
  phase("swap", sum.Swap);
  out << "\n";
  out << "frames " << bench.Frames << " median " << level.Median << " ms p99 " << level.P99
      << " ms draws " << std::lround(draws / n) << " triangles " << std::lround(triangles / n)
      << "\n";
  return 0;
}

}  // namespace sb
