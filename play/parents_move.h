#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector3.h"

namespace sb {

class GameObject;
class Transform;

// A parent waiting at a stop with its child: high-fives, says goodbye, watches the child walk
// to the bus and, once it is seated, walks home and is removed.
class ParentsMove : public Component {
 public:
  std::vector<Transform*> wayPoints;  // the way home
  float speed = 1.5f;
  int curWaypoint = 0;
  Vector3 target;
  Vector3 moveDirection;
  Vector3 velocity;
  GameObject* wayPointsObject = nullptr;
  Transform* MomSpine = nullptr;
  Transform* ChildTarget = nullptr;

  // Walks home 2.5 s from now (the child has sat down).
  void SetToWalk();
  void StartWalk();

 protected:
  void Start() override;
  void Update() override;

 private:
  void PlayGoodbyeSoundEffect();

  bool IsWalkingToHome = false;
  bool IsSit = false;
};

}  // namespace sb
