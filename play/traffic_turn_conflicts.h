#pragma once

#include <vector>

#include "platform/minimap/road_network.h"

namespace sb {

// Which turns through a junction may not be made at the same time: their paths come closer than
// a car's width and its sweep in the corner (crossing, merging into one lane, or leaving one lane
// in two directions). A long vehicle sweeps much further off its path in a corner, so when one
// takes part the clearance beside any curved path is wider.
class TrafficTurnConflicts {
 public:
  static constexpr float kClearance = 3.0f;      // metres between two paths' centres
  static constexpr float kWideClearance = 5.5f;  // the same with a long vehicle in a corner

  // A junction's table is worked out the first time one of its turns is asked about (a level's
  // traffic meets only some of the town's junctions), so `network` must outlive this.
  explicit TrafficTurnConflicts(const RoadNetwork& network);

  bool Conflict(int turnA, int turnB, bool longVehicle = false) const;

 private:
  const std::vector<char>& TableAt(int node) const;

  const RoadNetwork* network_;
  std::vector<int> localIndex_;            // a turn's place among its node's turns
  std::vector<int> nodeOf_;                // a turn's node
  std::vector<std::vector<int>> turnsAt_;  // per node, its turns
  // Per node, turns × turns: 0 clear, 1 wide only, 2 always; empty until first asked for.
  mutable std::vector<std::vector<char>> matrices_;
  mutable std::vector<bool> known_;
};

}  // namespace sb
