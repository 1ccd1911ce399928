#pragma once

#include <nlohmann/json.hpp>

#include "platform/math/vector3.h"

namespace sb {

// How the operations write the game's floats into their replies.
class ReportedValue {
 public:
  // The shortest decimal that reads back as the same float: 0.1f is reported as 0.1, not as
  // the double nearest to it.
  static double Of(float value);
  // [x, y, z], each as above.
  static nlohmann::ordered_json Of(Vector3 v);
};

}  // namespace sb
