#pragma once

#include "play/bay_marks.h"

namespace sb {

// The tutorial bay's corner marks, showing the tutorial bus's sensors.
class TutorialBayMarks : public BayMarks {
 protected:
  std::array<bool, 4> CornerFlags() const override;
};

}  // namespace sb
