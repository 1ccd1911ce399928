#pragma once

#include <optional>
#include <vector>

#include "platform/engine/component.h"

namespace sb {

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
  // Every object of the scene that carries a mark's tag, when the scene's builder lists them.
  // A ray ends on a mark only while one is shown and within its reach, so while none is and
  // the flag is clear a step's ray could only clear the flag again: none is cast (the bay of a
  // parking level is hidden until its checkpoints are passed, and far off until the bus comes
  // to it). Without the list every step casts.
  std::optional<std::vector<const GameObject*>> Marks;

  // The objects of `world` (inactive ones too) that carry any corner's mark tag: the list for
  // the sensors of a scene once it is built.
  static std::vector<const GameObject*> MarksIn(const World& world);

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
  // Whether a ray of this step could end on a mark: no list, or a listed mark is shown
  // within the ray's reach.
  bool MarkMayBeHit() const;
};

}  // namespace sb
