#pragma once

#include <vector>

#include "platform/math/vector3.h"

namespace sb {

class Random;

// The path of a shake or a punch: offsets from the starting value, visited one after another in
// equal slices of the duration, the last one always zero so that the motion ends where it began.
class Oscillation {
 public:
  // `vibrato` oscillations a second; each swing turns back from the previous direction within
  // `randomness` degrees of straight back; with `fadeOut` the swings shrink to nothing.
  static Oscillation Shake(double duration, Vector3 strength, int vibrato, float randomness,
                           bool fadeOut, Random& random);
  // Out along `punch`, then swinging back past the start by `elasticity` (0 … 1) of each
  // swing, shrinking to nothing.
  static Oscillation Punch(Vector3 punch, double duration, int vibrato, float elasticity);

  // The offset at progress `t` in 0 … 1.
  Vector3 Sample(float t) const;
  const std::vector<Vector3>& Points() const { return points_; }

 private:
  static int PointCount(double duration, int vibrato);
  std::vector<Vector3> points_;
};

}  // namespace sb
