#include "platform/minimap/minimap_picture.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/engine/transform.h"
#include "platform/minimap/minimap_inset.h"
#include "platform/minimap/minimap_marker.h"
#include "platform/minimap/minimap_route.h"

namespace sb {
namespace {

// A destination beyond the rim sits just inside it, so its dot is seen whole.
constexpr float kRimDot = 0.9f;
// Roads this far above or below the bus are on another level of the car park.
constexpr float kOtherLevel = 2.5f;

// The part of segment ab inside the unit circle, as shares of the way from a to b.
std::optional<std::pair<float, float>> InsideCircle(Vector2 a, Vector2 b) {
  const Vector2 d = b - a;
  const float qa = d.x * d.x + d.y * d.y;
  const float qb = 2 * (a.x * d.x + a.y * d.y);
  const float qc = a.x * a.x + a.y * a.y - 1;
  if (qa < 1e-12f) {
    if (qc > 0) return std::nullopt;
    return std::pair{0.0f, 1.0f};
  }
  const float disc = qb * qb - 4 * qa * qc;
  if (disc <= 0) return std::nullopt;
  const float root = std::sqrt(disc);
  const float t0 = std::max(0.0f, (-qb - root) / (2 * qa));
  const float t1 = std::min(1.0f, (-qb + root) / (2 * qa));
  if (t0 >= t1) return std::nullopt;
  return std::pair{t0, t1};
}

float Length(Vector2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

Vector2 MinimapPicture::Local(Vector3 p, Vector3 centre, Vector3 forward, float radius) {
  const Vector3 f = Vector3{forward.x, 0, forward.z}.Normalized();
  const Vector3 ahead = f.SqrMagnitude() > 0 ? f : Vector3{0, 0, 1};
  const Vector3 right{ahead.z, 0, -ahead.x};
  const Vector3 d{p.x - centre.x, 0, p.z - centre.z};
  const float r = radius > 0 ? radius : 1;
  return {Vector3::Dot(d, right) / r, Vector3::Dot(d, ahead) / r};
}

MinimapPicture MinimapPicture::Of(const MinimapInset& inset) {
  MinimapPicture picture;
  const MinimapRoute* route = inset.Route;
  if (!route || !route->StartPoint) return picture;
  picture.Visible = true;
  const Vector3 centre = route->StartPoint->Position();
  const Vector3 forward = route->StartPoint->Forward();
  auto local = [&](Vector3 p) { return Local(p, centre, forward, inset.Radius); };

  if (const RoadNetwork* net = route->Network.get()) {
    for (const RoadNetwork::Road& road : net->Roads()) {
      const Vector3 from = net->Nodes()[road.From].Position;
      const Vector3 to = net->Nodes()[road.To].Position;
      // Only the bus's own level of the car park (a ramp shows on both of its levels).
      if (centre.y < std::min(from.y, to.y) - kOtherLevel ||
          centre.y > std::max(from.y, to.y) + kOtherLevel) {
        continue;
      }
      const Vector2 a = local(from);
      const Vector2 b = local(to);
      const auto inside = InsideCircle(a, b);
      if (!inside) continue;
      const float lanes = static_cast<float>(road.Lanes * (road.OneWay ? 1 : 2));
      picture.Roads.push_back({Vector2::Lerp(a, b, inside->first),
                               Vector2::Lerp(a, b, inside->second),
                               lanes * net->LaneWidth() / inset.Radius});
    }
  }

  const std::vector<Vector3> ahead = route->RemainingFrom(centre);
  for (std::size_t i = 1; i < ahead.size(); ++i) {
    const Vector2 a = local(ahead[i - 1]);
    const Vector2 b = local(ahead[i]);
    const auto inside = InsideCircle(a, b);
    if (!inside) break;
    if (picture.Route.empty()) picture.Route.push_back(Vector2::Lerp(a, b, inside->first));
    picture.Route.push_back(Vector2::Lerp(a, b, inside->second));
    if (inside->second < 1) break;  // out over the rim: the rest is beyond the window
  }

  for (const MinimapMarker* marker : inset.Markers()) {
    if (!marker || !marker->IsActiveAndEnabled()) continue;
    const Vector2 at = local(marker->GetTransform().Position());
    if (Length(at) <= 1) picture.Markers.push_back({at, marker->Color, marker->Size});
  }

  if (route->Destination) {
    Vector2 at = local(route->Destination->Position());
    const float distance = Length(at);
    picture.HasDestination = true;
    picture.DestinationOnRim = distance > kRimDot;
    if (picture.DestinationOnRim) at = at * (kRimDot / distance);
    picture.Destination = at;
  }
  return picture;
}

}  // namespace sb
