#pragma once

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/minimap/road_network.h"
#include "play/traffic_light.h"
#include "play/traffic_signal_cycle.h"

namespace sb {

// Runs the lights of every signalled junction of the road network and lights their signal
// heads. It is street furniture: it keeps running while the traffic is switched off.
class TrafficSignalController : public Component {
 public:
  std::shared_ptr<const RoadNetwork> Network;
  std::vector<TrafficLight*> Lights;

  // The light for cars coming in on `road` at `node`; green where there are no signals.
  TrafficLight::Colour LightFor(int node, int road) const;
  // Whether the lights at `node` have just turned red for `road` and show red all round.
  bool ClearingFor(int node, int road) const;
  const std::vector<TrafficSignalCycle>& Cycles() const { return cycles_; }
  double CycleTime() const { return time_; }
  // Advances the lights by `dt` seconds (FixedUpdate calls it).
  void Advance(double dt);

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  void Prepare();
  void Light(TrafficLight& light, double dt);
  // Lists the heads of each junction (headsOf_).
  void SortHeads();

  std::vector<TrafficSignalCycle> cycles_;
  std::vector<TrafficSignalCycle::Moment> now_;    // each cycle's moment at time_
  std::vector<double> recheckAt_;                  // when each cycle's moment is looked at again
  std::vector<std::vector<std::size_t>> headsOf_;  // indices into Lights by cycle
  std::vector<int> cycleAt_;                       // index into cycles_ by node, or -1
  std::size_t litHeads_ = 0;                       // Lights sorted by SortHeads
  std::shared_ptr<const RoadNetwork> preparedFor_;
  double time_ = 0;
};

}  // namespace sb
