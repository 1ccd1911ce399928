/*
 * Gathers a game run in memory as a Replay and describes where the run stands. Button presses and
 * frame ends arrive as separate calls and go into two lists, tied together by frame index, so the
 * calls have to come in the order things happen. Snapshot copies both lists and adds the end state
 * that EndOf reads from the world.
 */
#include "app/replay/replay_recorder.h"

#include "app/automation/reported_value.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/vehicle/car_controller.h"

namespace sb {

void ReplayRecorder::OnButtonPressed(Button& button) {
  // The frame in progress is appended only at its end, so the current size is its index: a press
  // after 3 finished frames is stored with 3.
  replay_.Presses.push_back({replay_.Frames.size(), button.Object().Path()});
}

void ReplayRecorder::OnFrameEnd(World& world) {
  Replay::Frame frame;
  frame.Seconds = world.GetTime().UnscaledDeltaTime();
  if (const auto* controls = world.Services().Get<VehicleControls>()) {
    frame.Input = controls->LastSample();
  }
  replay_.Frames.push_back(frame);
}

Replay ReplayRecorder::Snapshot(World& world) const {
  Replay copy = replay_;
  copy.End = EndOf(world, copy.Frames.size());
  return copy;
}

nlohmann::json ReplayRecorder::EndOf(World& world, std::size_t frames) {
  nlohmann::json end = {{"frames", frames}, {"scene", world.SceneName()}};
  const auto* controls = world.Services().Get<VehicleControls>();
  if (const CarController* car = controls ? controls->PlayerVehicle() : nullptr) {
    end["bus"] = car->Object().Path();
    auto xyz = [](Vector3 v) {
      return nlohmann::json::array(
          {ReportedValue::Of(v.x), ReportedValue::Of(v.y), ReportedValue::Of(v.z)});
    };
    end["position"] = xyz(car->GetTransform().Position());
    end["forward"] = xyz(car->GetTransform().Forward());
  }
  return end;
}

}  // namespace sb
