#pragma once

#include <optional>
#include <vector>

#include "platform/engine/component.h"

namespace sb {

class Collider;
class World;

// One reversing sensor at a corner of a bus. Each physics step it casts a ray along its
// forward axis; its corner's flag on the bus is true while the ray ends on the bay's mark of
// the same name. A ray that hits nothing leaves the flag as it was. Which bus holds the flags
// is the only thing the play scene's and the tutorial's sensors do differently.
class ReversingSensor : public Component {
 public:
  float RaycastDistance = 1;
  bool FL = false;
  bool FR = false;
  bool BL = false;
  bool BR = false;
  // Lists the colliders of every object of `world` (inactive ones too) that carries this
  // sensor's mark tag; the scene's builder calls it once the scene is built. A ray sets the
  // flag only on one of them, and only while one is shown within the ray's reach, so while
  // none is and the flag is clear a step's ray could only clear the flag again: none is cast
  // (the bay of a parking level is hidden until its checkpoints are passed, and far off until
  // the bus comes to it). Unlisted, or with its corner changed since, the sensor casts every
  // step.
  void WatchMarks(const World& world);

 protected:
  enum class Corner { FL, FR, BL, BR };

  void FixedUpdate() override;
  // The bus's flag for `corner`, or null while there is no bus.
  virtual bool* BusFlag(Corner corner) const = 0;

  // The flag of `corner` among a bus's IsFL, IsFR, IsBL and IsBR.
  template <class Bus>
  static bool* FlagOf(Bus* bus, Corner corner) {
    if (!bus) return nullptr;
    switch (corner) {
      case Corner::FL:
        return &bus->IsFL;
      case Corner::FR:
        return &bus->IsFR;
      case Corner::BL:
        return &bus->IsBL;
      case Corner::BR:
        return &bus->IsBR;
    }
    return nullptr;
  }

 private:
  // The first corner set on this sensor, in the order FL, FR, BL, BR.
  std::optional<Corner> OwnCorner() const;
  // The tag of the bay's mark at `corner`: "FL", "FR", "BL" or "BR".
  static const char* MarkTag(Corner corner);
  // Whether a ray of this step could end on a mark of `corner`: no list for that corner, or a
  // listed mark is shown within the ray's reach.
  bool MarkMayBeHit(Corner corner) const;

  struct WatchedMarks {
    Corner Of;
    std::vector<const Collider*> Colliders;
  };
  std::optional<WatchedMarks> marks_;
};

}  // namespace sb
