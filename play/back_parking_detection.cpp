/*
 * Ties the sensor to its bus by handing Player to FlagOf.
 */
#include "play/back_parking_detection.h"

#include "play/player.h"

namespace sb {

bool* BackParkingDetection::BusFlag(Corner corner) const {
  return FlagOf(Player, corner);
}

}  // namespace sb
