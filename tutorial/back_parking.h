#pragma once

#include <optional>

#include "platform/engine/component.h"
#include "platform/math/vector3.h"
#include "platform/physics/raycast_hit.h"

namespace sb {

class TutorialPlayer;

// One reversing sensor at a corner of the tutorial bus. Each physics step it casts a ray along
// its forward axis; its corner's flag on the bus is true while the ray ends on the bay's mark of
// the same name. A ray that hits nothing leaves the flag as it was.
class BackParking : public Component {
 public:
  float RaycastDistance = 1;
  TutorialPlayer* Player = nullptr;
  bool FL = false;
  bool FR = false;
  bool BL = false;
  bool BR = false;

 protected:
  void FixedUpdate() override;

 private:
  // The bus flag this sensor writes and the mark it looks for: the first corner set, in the
  // order FL, FR, BL, BR.
  bool* Flag() const;
  const char* MarkTag() const;

  Vector3 DirectionForward;
  std::optional<RaycastHit> Hit;
};

}  // namespace sb
