#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector3.h"

namespace sb {

class GameObject;
class Transform;
class TutorialPlayer;

// A child boarding the tutorial bus. Enabled by the bus once its door is open; takes the
// boarding path of its name from the bus, walks it and sits down on the last waypoint (its
// seat), counting itself into the bus's NumberOfKidsPicked.
class KidsMove : public Component {
 public:
  std::vector<Transform*> wayPoints;
  float speed = 1.5f;
  int curWaypoint = 0;
  Vector3 target;
  Vector3 moveDirection;
  Vector3 velocity;
  GameObject* wayPointsObject = nullptr;

  bool GetIsSit() const { return IsSit; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void SitDown(TutorialPlayer* bus);

  int numberOfWaypoints = 0;
  bool IsSit = false;
};

}  // namespace sb
