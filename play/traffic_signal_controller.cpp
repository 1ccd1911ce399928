#include "play/traffic_signal_controller.h"

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace sb {
namespace {

// Neighbouring junctions run out of step, so a green wave is luck rather than a rule.
constexpr double kOffsetPerNode = 5.3;

// The head's model lights the lamp whose flag is set.
void ShowLamp(Animator& lamps, TrafficLight::Colour c) {
  lamps.SetBool("Red", c == TrafficLight::Colour::Red);
  lamps.SetBool("Amber", c == TrafficLight::Colour::Amber);
  lamps.SetBool("Green", c == TrafficLight::Colour::Green);
}

}  // namespace

void TrafficSignalController::Awake() {
  Prepare();
  Advance(0);
}

void TrafficSignalController::FixedUpdate() {
  Advance(GetWorld().GetTime().FixedDeltaTime());
}

void TrafficSignalController::Prepare() {
  if (!Network || preparedFor_ == Network) return;
  preparedFor_ = Network;
  cycles_.clear();
  now_.clear();  // every head is lit again for the new junctions
  cycleAt_.assign(Network->Nodes().size(), -1);
  for (std::size_t n = 0; n < Network->Nodes().size(); ++n) {
    const int node = static_cast<int>(n);
    if (!Network->Nodes()[n].Signals || Network->LanesInto(node).empty()) continue;
    cycleAt_[n] = static_cast<int>(cycles_.size());
    cycles_.emplace_back(*Network, node, kOffsetPerNode * static_cast<double>(n));
  }
}

TrafficLight::Colour TrafficSignalController::LightFor(int node, int road) const {
  if (node < 0 || node >= static_cast<int>(cycleAt_.size()) || cycleAt_[node] < 0) {
    return TrafficLight::Colour::Green;
  }
  const auto cycle = static_cast<std::size_t>(cycleAt_[node]);
  return cycle < now_.size() ? cycles_[cycle].StateFor(road, now_[cycle])
                             : cycles_[cycle].StateFor(road, time_);
}

void TrafficSignalController::Advance(double dt) {
  Prepare();
  time_ += dt;
  now_.resize(cycles_.size());
  changed_.assign(cycles_.size(), false);
  for (std::size_t c = 0; c < cycles_.size(); ++c) {
    const TrafficSignalCycle::Moment moment = cycles_[c].At(time_);
    changed_[c] = moment.Phase != now_[c].Phase || moment.Colour != now_[c].Colour;
    now_[c] = moment;
  }
  // A junction whose lights have not changed this step leaves its heads as they are (most steps
  // change none); a head added since the last step is lit whatever its junction does.
  const bool every = dt <= 0 || Lights.size() != litHeads_;
  litHeads_ = Lights.size();
  for (TrafficLight* light : Lights) {
    if (!light) continue;
    const int node = light->Node;
    if (!every && node >= 0 && node < static_cast<int>(cycleAt_.size()) && cycleAt_[node] >= 0 &&
        !changed_[static_cast<std::size_t>(cycleAt_[node])]) {
      continue;
    }
    const TrafficLight::Colour now = LightFor(light->Node, light->Road);
    if (now == light->State && dt > 0) continue;
    light->State = now;
    if (auto* lamps = light->Object().GetComponent<Animator>()) ShowLamp(*lamps, now);
  }
}

}  // namespace sb
