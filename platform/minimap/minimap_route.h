#pragma once

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector3.h"
#include "platform/minimap/road_network.h"

namespace sb {

class Transform;

// The route shown on the minimap, from a starting point to a destination. The logic only
// sets the two ends; finding the way between them over the road network (A*) is the minimap's
// own work. The route is found again when the destination changes or moves, and when the start
// strays from it (the bus took another way).
class MinimapRoute : public Component {
 public:
  Transform* StartPoint = nullptr;
  Transform* Destination = nullptr;
  std::shared_ptr<const RoadNetwork> Network;
  // Metres from the route (beyond where the start was when it was found) before it is found
  // again.
  float OffRouteDistance = 15;

  // Lane centre points from near the start to near the destination; empty when there is no
  // network, no ends, or no way.
  const std::vector<Vector3>& Points() const { return points_; }
  bool HasRoute() const { return points_.size() >= 2; }
  // How many times a route was found: a test sees a recomputation.
  int Searches() const { return searches_; }
  // The point `metres` further along the route than the point of it nearest `from`; the route's
  // end when it is shorter; `from` itself without a route.
  Vector3 PointAhead(Vector3 from, float metres) const;
  // The rest of the route from the point of it nearest `from`.
  std::vector<Vector3> RemainingFrom(Vector3 from) const;
  // Metres from `p` to the nearest point of the route on the ground plane.
  float DistanceFromRoute(Vector3 p) const;
  // Finds the route now if it is due (LateUpdate calls it).
  void Refresh();

 protected:
  void LateUpdate() override;

 private:
  struct Nearest {
    std::size_t Segment = 0;
    float T = 0;
    float Distance = 0;
  };
  // Needs two points or more.
  Nearest NearestOnRoute(Vector3 p) const;
  Nearest OnSegment(std::size_t i, Vector3 p) const;
  void SetPoints(std::vector<Vector3> points);

  // A segment's extent on the ground: no point of it is nearer than that, so NearestOnRoute
  // measures only the segments that may be nearest (it runs every frame on long routes).
  struct Extent {
    float MinX, MaxX, MinZ, MaxZ;
  };

  std::vector<Vector3> points_;
  std::vector<Extent> extents_;          // one a segment
  mutable std::size_t lastNearest_ = 0;  // where NearestOnRoute begins
  const Transform* routedTo_ = nullptr;
  Vector3 routedToAt_;
  const RoadNetwork* routedOn_ = nullptr;
  float startOffset_ = 0;  // how far the start was from the route when it was found
  int searches_ = 0;
};

}  // namespace sb
