/*
 * Pairs the roads coming into a junction into phases, then works out from a time alone which phase
 * has its turn and what it shows. The constructor fixes the phases and the queries change nothing,
 * so they may be asked for any time in any order. At and Remaining both go through Locate, and the
 * Moment that At returns is what StateFor and Clearing judge a road by.
 */
#include "play/traffic_signal_cycle.h"

#include <algorithm>
#include <cmath>

namespace sb {
namespace {

// Directions closer to opposite than this (about 135 degrees apart) share a phase.
constexpr float kOppositeCos = -0.7f;

}  // namespace

TrafficSignalCycle::TrafficSignalCycle(const RoadNetwork& network, int node, double offset)
    : node_(node), offset_(offset) {
  struct Approach {
    int Road;
    Vector3 Direction;
  };
  std::vector<Approach> approaches;
  for (int lane : network.LanesInto(node)) {
    const RoadNetwork::Lane& l = network.Lanes()[lane];
    const bool known = std::any_of(approaches.begin(), approaches.end(),
                                   [&](const Approach& a) { return a.Road == l.Road; });
    // A road with several lanes counts once, by the direction of the first lane listed.
    if (!known) approaches.push_back({l.Road, l.Direction});
  }
  std::vector<bool> grouped(approaches.size(), false);
  for (std::size_t i = 0; i < approaches.size(); ++i) {
    if (grouped[i]) continue;
    grouped[i] = true;
    std::vector<int> phase{approaches[i].Road};
    int partner = -1;
    float mostOpposite = kOppositeCos;
    // Approaches before i are all grouped by now, so only later ones can be partners. The most
    // nearly opposite wins, and a road without a partner gets a phase to itself.
    for (std::size_t j = i + 1; j < approaches.size(); ++j) {
      const float d = Vector3::Dot(approaches[i].Direction, approaches[j].Direction);
      if (!grouped[j] && d < mostOpposite) {
        mostOpposite = d;
        partner = static_cast<int>(j);
      }
    }
    if (partner >= 0) {
      grouped[partner] = true;
      phase.push_back(approaches[partner].Road);
    }
    phases_.push_back(std::move(phase));
  }
}

// Needs a cycle above zero, which both callers check. With two phases of 13 s the cycle is 26 s:
// time plus offset 43 wraps to 17, which is phase 1, 4 s in.
TrafficSignalCycle::Place TrafficSignalCycle::Locate(double time, double cycle) const {
  const double slot = kGreen + kAmber + kAllRed;
  double t = std::fmod(time + offset_, cycle);
  if (t < 0) t += cycle;
  // Wrapping a tiny negative remainder can round t up to the full cycle; the limit keeps the index
  // on the last phase.
  const auto current = std::min(static_cast<int>(t / slot), PhaseCount() - 1);
  return {current, t - slot * current};
}

TrafficSignalCycle::Moment TrafficSignalCycle::At(double time) const {
  const double cycle = CycleLength();
  if (cycle <= 0) return {};
  const Place at = Locate(time, cycle);
  if (at.Into < kGreen) return {at.Phase, TrafficLight::Colour::Green};
  if (at.Into < kGreen + kAmber) return {at.Phase, TrafficLight::Colour::Amber};
  return {at.Phase, TrafficLight::Colour::Red};
}

double TrafficSignalCycle::Remaining(double time) const {
  const double cycle = CycleLength();
  if (cycle <= 0) return cycle;
  const double into = Locate(time, cycle).Into;
  if (into < kGreen) return kGreen - into;
  if (into < kGreen + kAmber) return kGreen + kAmber - into;
  return kGreen + kAmber + kAllRed - into;
}

TrafficLight::Colour TrafficSignalCycle::StateFor(int road, Moment moment) const {
  for (std::size_t p = 0; p < phases_.size(); ++p) {
    if (std::find(phases_[p].begin(), phases_[p].end(), road) == phases_[p].end()) continue;
    return static_cast<int>(p) == moment.Phase ? moment.Colour : TrafficLight::Colour::Red;
  }
  return TrafficLight::Colour::Green;
}

bool TrafficSignalCycle::Clearing(int road, Moment moment) const {
  // At gives red only in the last second of a slot, so red here means red all round. Phase is -1
  // when there are no phases to index.
  if (moment.Phase < 0 || moment.Colour != TrafficLight::Colour::Red) return false;
  const auto& phase = phases_[static_cast<std::size_t>(moment.Phase)];
  return std::find(phase.begin(), phase.end(), road) != phase.end();
}

TrafficLight::Colour TrafficSignalCycle::StateFor(int road, double time) const {
  return StateFor(road, At(time));
}

}  // namespace sb
