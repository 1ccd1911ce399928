#include "app/desktop_runner.h"

#include <thread>

#include "app/desktop_platform.h"
#include "platform/engine/world.h"
#include "platform/os/operating_system.h"

namespace sb {

DesktopRunner::DesktopRunner(World& world, DesktopPlatform& platform, double frameSeconds)
    : world_(world),
      platform_(platform),
      frameSeconds_(frameSeconds > 0 ? frameSeconds : kDefaultFrameSeconds) {}

void DesktopRunner::RunFrame() {
  if (finished_) return;
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds_));
  if (!started_) {
    // The first frame counts as one period, not the time the game took to start.
    last_ = Clock::now() - period;
    started_ = true;
  }
  // Without a synchronised display (a virtual one) the loop would spin: hold it to the period.
  const auto due = last_ + period;
  if (Clock::now() < due) std::this_thread::sleep_until(due);
  const auto now = Clock::now();
  const double delta = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  Show(delta);
}

void DesktopRunner::RunFrameOf(double seconds) {
  if (finished_) return;
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  if (!started_) {
    last_ = Clock::now();
    started_ = true;
  }
  last_ += period;
  if (Clock::now() < last_) std::this_thread::sleep_until(last_);
  Show(seconds);
}

void DesktopRunner::Show(double delta) {
  const bool open = platform_.PumpEvents(world_);
  platform_.PrepareFrame();
  world_.Frame(delta);
  platform_.Present();
  const auto* os = world_.Services().Get<OperatingSystem>();
  finished_ = !open || (os && os->QuitRequested());
}

}  // namespace sb
