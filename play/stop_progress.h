#pragma once

#include "platform/engine/component.h"

namespace sb {

class GameObject;
class Transform;

// The stop's progress on the road: while the bus stands in the stop's volume, a band across
// the stop's patch grows from the end the bus drives in at as the stop bar on the interface
// fills, so the driver sees the hold without looking away from the street. The band follows
// the bar the rules fill (the bus's ParkingImage), never a count of its own.
class StopProgress : public Component {
 public:
  GameObject* Zone = nullptr;  // the stop's volume; its box collider is the stop's extent
  Transform* Band = nullptr;   // a unit-long band lying along the stop, scaled by the fill
  float Length = 12;           // metres of road the full band covers

  // The share of the stop shown filled (0 … 1).
  float Fill() const { return fill_; }

 protected:
  void LateUpdate() override;
  void OnDisable() override { fill_ = 0; }

 private:
  bool BusInside() const;
  float fill_ = 0;
};

}  // namespace sb
