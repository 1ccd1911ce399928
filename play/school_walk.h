#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector3.h"

namespace sb {

class GameObject;
class Transform;

// One child of the school cut-scene: shown beside the bus's door, it waits `Delay` seconds,
// walks the school's path (`WayPoints`: the pavement, the gate, the school's door) and is gone
// inside. Without a path it stands where it was shown.
class SchoolWalk : public Component {
 public:
  std::vector<Transform*> WayPoints;
  float Speed = 2.2f;  // a child hurrying in, m/s
  float Delay = 0;

  // Through the school's door (and switched off).
  bool Inside() const { return inside_; }
  // True when every walker under `group` is inside (a group without walkers is too).
  static bool AllInside(const GameObject& group);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float waited_ = 0;
  int curWaypoint_ = 0;
  Vector3 target_;
  Vector3 moveDirection_;
  Vector3 velocity_;
  bool inside_ = false;
};

}  // namespace sb
