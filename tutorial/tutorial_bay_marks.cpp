/*
 * Supplies the corner marks with the tutorial bus's four flags, all false when no bus exists.
 */
#include "tutorial/tutorial_bay_marks.h"

#include "platform/engine/world.h"
#include "tutorial/tutorial_player.h"

namespace sb {

std::array<bool, 4> TutorialBayMarks::CornerFlags() const {
  const TutorialPlayer* bus = TutorialPlayer::Instance(GetWorld());
  if (!bus) return {};
  return {bus->IsFL, bus->IsFR, bus->IsBL, bus->IsBR};
}

}  // namespace sb
