#include "app/headless_runner.h"

#include "platform/engine/world.h"
#include "platform/os/operating_system.h"

namespace sb {

void HeadlessRunner::RunFrame() {
  if (Finished()) return;
  world_.Frame(frameSeconds_);
}

bool HeadlessRunner::Finished() const {
  const auto* os = world_.Services().Get<OperatingSystem>();
  return os && os->QuitRequested();
}

}  // namespace sb
