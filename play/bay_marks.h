#pragma once

#include <array>
#include <memory>

#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/render/material.h"

namespace sb {

class MeshRenderer;

// The four painted marks of a parking bay (FL, FR, BL, BR), each telling the driver whether the
// bus's sensor at its corner agrees: the waiting colour until that corner's reversing sensor
// sees its mark, green while it does. Reads the bus's corner flags, so a mark shows exactly
// what the parking rule will count.
class BayMarks : public Component {
 public:
  static constexpr Color kWaitingColor{1.0f, 0.824f, 0.247f, 1};  // #FFD23F
  static constexpr Color kAgreedColor{0.18f, 0.749f, 0.42f, 1};   // #2EBF6B

  std::array<MeshRenderer*, 4> Marks{};  // FL, FR, BL, BR
  std::shared_ptr<const Material> Waiting = Material::Make("bay_paint", kWaitingColor);
  std::shared_ptr<const Material> Agreed = Material::Make("bay_paint", kAgreedColor);

  // Whether the mark of `corner` (0 FL, 1 FR, 2 BL, 3 BR) shows its sensor's agreement.
  bool ShowsAgreed(int corner) const;

 protected:
  void LateUpdate() override;
  // The bus's flags IsFL, IsFR, IsBL, IsBR; all false while there is no bus.
  virtual std::array<bool, 4> CornerFlags() const;
};

}  // namespace sb
