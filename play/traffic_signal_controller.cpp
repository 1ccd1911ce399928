#include "play/traffic_signal_controller.h"

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace sb {
namespace {

// Neighbouring junctions run out of step, so a green wave is luck rather than a rule.
constexpr double kOffsetPerNode = 5.3;
// A junction's moment is looked at again this long before its next change is due, well inside
// what the sums of the clock may be off by.
constexpr double kRecheckBefore = 1e-3;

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

bool TrafficSignalController::ClearingFor(int node, int road) const {
  if (node < 0 || node >= static_cast<int>(cycleAt_.size()) || cycleAt_[node] < 0) return false;
  const auto cycle = static_cast<std::size_t>(cycleAt_[node]);
  return cycles_[cycle].Clearing(road,
                                 cycle < now_.size() ? now_[cycle] : cycles_[cycle].At(time_));
}

void TrafficSignalController::Advance(double dt) {
  Prepare();
  time_ += dt;
  // A head added since the last step, or new junctions, light every head again.
  const bool every = dt <= 0 || Lights.size() != litHeads_ || now_.size() != cycles_.size();
  if (every) SortHeads();
  now_.resize(cycles_.size());
  recheckAt_.resize(cycles_.size(), 0);
  for (std::size_t c = 0; c < cycles_.size(); ++c) {
    // Until shortly before its next change a junction's moment is the one it has: most steps
    // change no junction's lights, and their heads are left as they are.
    if (!every && time_ < recheckAt_[c]) continue;
    const TrafficSignalCycle::Moment moment = cycles_[c].At(time_);
    recheckAt_[c] = time_ + cycles_[c].Remaining(time_) - kRecheckBefore;
    if (!every && moment.Phase == now_[c].Phase && moment.Colour == now_[c].Colour) continue;
    now_[c] = moment;
    if (!every) {
      for (std::size_t h : headsOf_[c]) Light(*Lights[h], dt);
    }
  }
  if (!every) return;
  for (TrafficLight* light : Lights) {
    if (light) Light(*light, dt);
  }
}

void TrafficSignalController::Light(TrafficLight& light, double dt) {
  const TrafficLight::Colour now = LightFor(light.Node, light.Road);
  if (now == light.State && dt > 0) return;
  light.State = now;
  if (auto* lamps = light.Object().GetComponent<Animator>()) ShowLamp(*lamps, now);
}

void TrafficSignalController::SortHeads() {
  litHeads_ = Lights.size();
  headsOf_.assign(cycles_.size(), {});
  for (std::size_t h = 0; h < Lights.size(); ++h) {
    const TrafficLight* light = Lights[h];
    if (!light || light->Node < 0 || light->Node >= static_cast<int>(cycleAt_.size())) continue;
    const int cycle = cycleAt_[static_cast<std::size_t>(light->Node)];
    if (cycle >= 0) headsOf_[static_cast<std::size_t>(cycle)].push_back(h);
  }
}

}  // namespace sb
