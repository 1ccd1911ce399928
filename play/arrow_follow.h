#pragma once

#include "platform/engine/component.h"

namespace sb {

class GameObject;
class Transform;
class World;

// The guide arrow: floats above the bus and turns towards the next destination.
class ArrowFollow : public Component {
 public:
  static ArrowFollow* Instance(World& world);

  Transform* PlayerTarget = nullptr;  // the bus, found on the first frame
  GameObject* ArrowTarget = nullptr;
  // False leaves the arrow where it is.
  bool ArrowLookAtTarget = false;
  float ArrowHeightFromPlayer = 2.25f;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FindPlayer();
};

}  // namespace sb
