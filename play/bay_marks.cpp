/*
 * Mirrors the bus's four corner flags onto the marks every LateUpdate by swapping materials, and
 * ShowsAgreed reads the state back from them. Without a bus all flags are false.
 */
#include "play/bay_marks.h"

#include "platform/engine/world.h"
#include "platform/render/mesh_renderer.h"
#include "play/player.h"

namespace sb {

bool BayMarks::ShowsAgreed(int corner) const {
  if (corner < 0 || corner >= static_cast<int>(Marks.size())) return false;
  const MeshRenderer* mark = Marks[static_cast<std::size_t>(corner)];
  return mark && mark->Material == Agreed;
}

void BayMarks::LateUpdate() {
  const std::array<bool, 4> flags = CornerFlags();
  for (std::size_t i = 0; i < Marks.size(); ++i) {
    if (Marks[i]) Marks[i]->Material = flags[i] ? Agreed : Waiting;
  }
}

std::array<bool, 4> BayMarks::CornerFlags() const {
  const Player* bus = Player::Instance(GetWorld());
  if (!bus) return {};
  // Marks must be filled in this same order, because LateUpdate pairs them by index.
  return {bus->IsFL, bus->IsFR, bus->IsBL, bus->IsBR};
}

}  // namespace sb
