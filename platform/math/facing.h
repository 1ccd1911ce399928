#pragma once

#include <cstring>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace sb {

// The rotation that looks along a direction, kept for the last direction asked: things that
// follow straight lanes and pavements ask for the same one step after step.
class Facing {
 public:
  Quaternion Toward(Vector3 direction) {
    // Bit for bit: -0 and +0 may turn out differently.
    if (!known_ || std::memcmp(&direction, &direction_, sizeof direction) != 0) {
      rotation_ = Quaternion::LookRotation(direction);
      direction_ = direction;
      known_ = true;
    }
    return rotation_;
  }

 private:
  Vector3 direction_;
  Quaternion rotation_;
  bool known_ = false;
};

}  // namespace sb
