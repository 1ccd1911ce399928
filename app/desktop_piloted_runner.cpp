/*
 * Wraps each frame in the autopilot's two hooks; holding skips only the one before it.
 */
#include "app/desktop_piloted_runner.h"

#include "app/autopilot/autopilot.h"
#include "app/replay/run_recording.h"

namespace sb {

void DesktopPilotedRunner::RunFrame() {
  if (pilot_ && !held_) pilot_->BeforeFrame();
  frames_.RunFrame();
  recording_.AfterFrame();
  if (pilot_) pilot_->AfterFrame();
}

}  // namespace sb
