#pragma once

#include "platform/engine/component.h"
#include "platform/math/vector3.h"

namespace sb {

class GameObject;
class MinimapRoute;
class Transform;
class World;

// The guide arrow: floats above the bus and turns towards the next destination. With a route
// to that destination over the roads it points along the route instead, at a point a little
// ahead of the bus, so it shows the next turn rather than the way as the crow flies.
class ArrowFollow : public Component {
 public:
  static ArrowFollow* Instance(World& world);

  Transform* PlayerTarget = nullptr;  // the bus, found on the first frame
  GameObject* ArrowTarget = nullptr;
  // False leaves the arrow where it is.
  bool ArrowLookAtTarget = false;
  float ArrowHeightFromPlayer = 2.25f;
  MinimapRoute* Route = nullptr;  // the minimap's route, when the level has roads
  float AimAhead = 25;            // metres along the route

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FindPlayer();
  Vector3 AimPoint();
};

}  // namespace sb
