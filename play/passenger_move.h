#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector3.h"

namespace sb {

class GameObject;
class ParentsMove;
class Player;
class Transform;

// A child walking between the pavement and the bus. Enabled by the bus at a stop; picks its
// path by its name, follows it, and at the end sits down on its seat (boarding) or leaves
// (alighting), counting itself into the bus's per-stop counters.
class PassengerMove : public Component {
 public:
  // Index of the boarding and alighting path for a child's name; -1 when it has none.
  static int BoardingPathIndex(std::string_view name);
  static int AlightingPathIndex(std::string_view name);

  std::vector<Transform*> wayPoints;
  float speed = 1.5f;
  int curWaypoint = 0;
  Vector3 target;
  Vector3 moveDirection;
  Vector3 velocity;
  GameObject* wayPointsObject = nullptr;
  bool HasMomOrDad = false;
  ParentsMove* MomOrDad = nullptr;
  bool IsGoingToDrop = false;

 protected:
  void Start() override;
  void Update() override;

 private:
  void TakePath(GameObject* path);
  void FinishPath(Player* bus);
  void SitDown(Player* bus);
  bool ParentStillExists() const;

  int numberOfWaypoints = 0;
  bool IsSit = false;
};

}  // namespace sb
