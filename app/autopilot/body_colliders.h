#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/vector3.h"

namespace sb {

class Collider;
class World;

// The solid colliders of a world that a body carries (on its object or below it): the cars,
// the buses. Only these can hold the autopilot's bus up, so a look ahead whose ray cannot meet
// one needs no ray. Found by a walk over the world, again only after its hierarchy changed.
class BodyColliders {
 public:
  // Whether the ray from `origin` along the unit `direction` for `length` metres may meet one
  // of them as the physics would see it now: a box is met only within the sphere round it,
  // grown by a metre for a pose the physics has not caught up with, and never when the ray
  // starts inside it (a ray that starts inside a collider does not hit it); a collider of
  // another shape always may be.
  bool MayMeet(const World& world, Vector3 origin, Vector3 direction, float length);

 private:
  void Refresh(const World& world);

  std::vector<const Collider*> colliders_;
  const World* world_ = nullptr;
  std::uint64_t version_ = 0;
};

}  // namespace sb
