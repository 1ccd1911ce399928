/*
 * Looks up a sensor corner's flag on the assigned tutorial bus.
 */
#include "tutorial/back_parking.h"

#include "tutorial/tutorial_player.h"

namespace sb {

bool* BackParking::BusFlag(Corner corner) const {
  return FlagOf(Player, corner);
}

}  // namespace sb
