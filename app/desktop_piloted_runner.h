#pragma once

#include "app/frame_driver.h"

namespace sb {

class Autopilot;
class RunRecording;

// The windowed game's frames as every caller runs them, its own loop and the automation
// port's "advance", "wait" and "screenshot" alike: the autopilot (when it plays) looks and
// acts before each frame and watches after it, and the run's recording sees each frame. So a
// driver on the port may wait for what the autopilot brings about. A held autopilot only
// watches: the bus keeps the controls it was given, the buttons stay unpressed (a picture of a
// panel is taken before the autopilot closes it).
class DesktopPilotedRunner : public FrameDriver {
 public:
  DesktopPilotedRunner(FrameDriver& frames, RunRecording& recording, Autopilot* pilot)
      : frames_(frames), recording_(recording), pilot_(pilot) {}

  void RunFrame() override;
  double FrameSeconds() const override { return frames_.FrameSeconds(); }
  bool Finished() const override { return frames_.Finished(); }

  Autopilot* Pilot() const { return pilot_; }
  void Hold(bool held) { held_ = held; }
  bool Held() const { return held_; }

 private:
  FrameDriver& frames_;
  RunRecording& recording_;
  Autopilot* pilot_;
  bool held_ = false;
};

}  // namespace sb
