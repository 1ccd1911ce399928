#pragma once

#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace sb {

class MinimapInset;

// What the minimap shows at one moment, in the inset's own terms: the bus at the centre facing
// up, and everything else at (right, ahead) from it as a share of the radius, so -1 … 1 is the
// round window. Roads and the route are cut at the rim. The painter only draws this; tests
// read it without a window.
class MinimapPicture {
 public:
  struct Line {
    Vector2 From;
    Vector2 To;
    float Width = 0;  // share of the radius
  };
  struct Dot {
    Vector2 At;
    sb::Color Color;
    float Size = 1;
  };

  // Empty (Visible false) when the inset has no route component or the route no start.
  static MinimapPicture Of(const MinimapInset& inset);

  bool Visible = false;
  std::vector<Line> Roads;
  std::vector<Vector2> Route;  // from the bus's place on it to its end, cut at the rim
  std::vector<Dot> Markers;
  bool HasDestination = false;
  Vector2 Destination;  // on the rim when farther than the radius
  bool DestinationOnRim = false;

  // Where a world point is on the inset, for a bus at `centre` facing `forward`.
  static Vector2 Local(Vector3 p, Vector3 centre, Vector3 forward, float radius);
};

}  // namespace sb
