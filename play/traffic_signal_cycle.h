#pragma once

#include <vector>

#include "platform/minimap/road_network.h"
#include "play/traffic_light.h"

namespace sb {

// The light sequence of one signalled junction. Roads coming in from opposite sides share a
// phase; the phases take turns: green, amber, then a moment of red all round.
class TrafficSignalCycle {
 public:
  static constexpr double kGreen = 9;
  static constexpr double kAmber = 3;
  static constexpr double kAllRed = 1;

  TrafficSignalCycle(const RoadNetwork& network, int node, double offset);

  int Node() const { return node_; }
  int PhaseCount() const { return static_cast<int>(phases_.size()); }
  double CycleLength() const { return PhaseCount() * (kGreen + kAmber + kAllRed); }
  // The light shown at `time` to cars coming in on `road`; green for a road not signalled here.
  TrafficLight::Colour StateFor(int road, double time) const;

  // Which phase has its turn at a moment and what its light shows (the others show red).
  struct Moment {
    int Phase = -1;
    TrafficLight::Colour Colour = TrafficLight::Colour::Green;
  };
  Moment At(double time) const;
  // Seconds from `time` until the moment changes (the phase's light or the phase itself).
  double Remaining(double time) const;
  // The light for `road` at `moment`: worked out once a step, a moment serves every car.
  TrafficLight::Colour StateFor(int road, Moment moment) const;
  // Whether `road`'s phase is in its moment of red all round after its amber: the junction is
  // still clearing of its cars and no other road has green yet.
  bool Clearing(int road, Moment moment) const;

 private:
  // Where `time` falls in a cycle of some length: the phase having its turn and how far into
  // its slot (green, amber, then red all round) it is.
  struct Place {
    int Phase;
    double Into;
  };
  Place Locate(double time, double cycle) const;

  int node_;
  double offset_;
  std::vector<std::vector<int>> phases_;  // the incoming roads of each phase
};

}  // namespace sb
