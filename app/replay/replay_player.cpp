/*
 * Steps through a recording with two indexes, next_ for frames and nextPress_ for presses, both
 * moving only forward. RunFrame clicks the presses due, feeds the controls, runs the frame and
 * then looks for a quit.
 */
#include "app/replay/replay_player.h"

#include "app/automation/object_path.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/os/operating_system.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle_controls.h"

namespace sb {

// World and replay are kept by reference, so both must outlive the player.
ReplayPlayer::ReplayPlayer(World& world, const Replay& replay, FrameFunction runFrame)
    : world_(world), replay_(replay), runFrame_(std::move(runFrame)) {}

// The length of the frame about to run, or 0 once none is left.
double ReplayPlayer::FrameSeconds() const {
  return next_ < replay_.Frames.size() ? replay_.Frames[next_].Seconds : 0;
}

bool ReplayPlayer::Finished() const {
  return quit_ || next_ >= replay_.Frames.size();
}

void ReplayPlayer::RunFrame() {
  if (Finished()) return;
  // Several presses may share a frame; they are clicked in recorded order.
  while (nextPress_ < replay_.Presses.size() && replay_.Presses[nextPress_].Frame == next_) {
    const std::string& path = replay_.Presses[nextPress_++].Path;
    GameObject* object = ObjectPath::Find(world_, path);
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    if (!button) {
      throw Replay::Error("the replay no longer matches the game: before frame " +
                          std::to_string(next_) + " there is no button \"" + path + "\"");
    }
    button->Click();
  }
  const Replay::Frame& frame = replay_.Frames[next_];
  auto* controls = world_.Services().Get<VehicleControls>();
  if (controls) {
    if (frame.Input.Lever) controls->MoveGearLever(*frame.Input.Lever);
    controls->PlaySample(frame.Input);
  }
  runFrame_(frame.Seconds);
  // Counted only after the frame has run, so FramesPlayed leaves out one that threw.
  ++next_;
  const auto* os = world_.Services().Get<OperatingSystem>();
  quit_ = os && os->QuitRequested();
}

}  // namespace sb
