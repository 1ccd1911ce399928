#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/math/vector3.h"

namespace sb {

class Physics;
class Rigidbody;

// A collision volume. Solid colliders block bodies; a trigger reports overlaps
// (OnTriggerEnter/Stay/Exit) without physical contact. A collider without a Rigidbody on its
// object or an ancestor is static level geometry: it is placed where its transform is when it is
// enabled; a change of its fields or of its own local pose is picked up within a few steps
// (Physics::SyncTransforms does it at once). Geometry that moves belongs on a kinematic
// Rigidbody; the colliders of bodies follow every change at the next step.
class Collider : public Component {
 public:
  enum class Shape { Box, Capsule };

  bool IsTrigger = false;
  Vector3 Center;  // offset from the object's origin, in the object's local axes

  virtual Shape GetShape() const = 0;

  // The enabled Rigidbody this collider moves with (on its object or the nearest ancestor).
  Rigidbody* AttachedRigidbody() const;

  // Given by the physics service on first registration; orders trigger callbacks.
  std::uint64_t PhysicsId() const { return physicsId_; }
  void SetPhysicsId(std::uint64_t id) { physicsId_ = id; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Physics* registeredWith_ = nullptr;
  std::uint64_t physicsId_ = 0;
};

}  // namespace sb
