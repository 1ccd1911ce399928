#include "app/headless_runner.h"

#include "platform/engine/world.h"
#include "platform/os/operating_system.h"

namespace sb {

void HeadlessRunner::RunFrame() {
  if (finished_) return;
  world_.Frame(frameSeconds_);
  // A quit takes effect once the frame it was asked in is over, as on a device.
  const auto* os = world_.Services().Get<OperatingSystem>();
  finished_ = os && os->QuitRequested();
}

}  // namespace sb
