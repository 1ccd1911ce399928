#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/math/color.h"

namespace sb {

class MinimapMarker;
class MinimapRoute;

// The minimap's round window on the interface: put on the on-screen frame it is drawn in. It
// shows `Radius` metres round the bus, the bus pointing up: the roads, the route, the markers
// and the destination (kept on the rim when it is farther away).
class MinimapInset : public Component {
 public:
  MinimapRoute* Route = nullptr;
  float Radius = 150;                             // metres from the centre to the rim
  sb::Color RouteColor{0.18f, 0.749f, 0.42f, 1};  // #2EBF6B
  sb::Color RoadColor{0.55f, 0.58f, 0.63f, 1};
  sb::Color GroundColor{0.12f, 0.16f, 0.2f, 0.85f};
  sb::Color BusColor{1, 0.78f, 0.1f, 1};
  sb::Color DestinationColor{0.95f, 0.25f, 0.2f, 1};

  // The markers it may show, collected from the scene once it starts (those switched off or on
  // hidden objects are skipped when drawn).
  const std::vector<MinimapMarker*>& Markers() const { return markers_; }

 protected:
  void Start() override;

 private:
  std::vector<MinimapMarker*> markers_;
};

}  // namespace sb
