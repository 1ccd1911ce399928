#pragma once

#include <optional>

#include "platform/engine/component.h"
#include "platform/math/vector3.h"

namespace sb {

class GameObject;

// Follows a vehicle from behind and above, smoothly. Dragging a pointer across `DragArea`
// (an interface object the game shows and hides) orbits the view round the vehicle; let go, the
// view swings back behind it.
class ChaseCamera : public Component {
 public:
  GameObject* Target = nullptr;
  float Distance = 14;      // metres behind
  float Height = 5;         // metres above
  float LookHeight = 1.5f;  // the point looked at, above the target's origin
  float FollowRate = 6;     // 1/s: how quickly the camera catches up
  GameObject* DragArea = nullptr;
  float OrbitDegreesPerPixel = 0.25f;
  float OrbitReturnRate = 1.5f;  // 1/s once released; 0 keeps the orbit
  // Keeps the camera on the target's side of any wall, deck or building (static colliders)
  // between them, ClearMargin short of it: in the car park it never looks from inside the deck
  // above or from behind a ramp's wall. Off in the open town, where a tree trunk passing
  // behind the bus would make the view jump.
  bool KeepClear = false;
  float ClearMargin = 0.5f;

  float OrbitYaw() const { return orbitYaw_; }
  // Places the camera at its resting spot behind the target at once.
  void SnapToTarget();

 protected:
  void LateUpdate() override;

 private:
  Vector3 DesiredPosition() const;
  Vector3 Pivot() const;
  // `to`, or the point ClearMargin short of the first static collider between the pivot and it.
  Vector3 Cleared(Vector3 to) const;
  void Orbit();

  float orbitYaw_ = 0;
  std::optional<int> dragPointer_;
  float lastDragX_ = 0;
  bool placed_ = false;
};

}  // namespace sb
