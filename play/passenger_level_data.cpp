/*
 * Publishes the passenger level that woke last in the world's instance registry, and withdraws it
 * on destruction.
 */
#include "play/passenger_level_data.h"

#include "platform/engine/world.h"

namespace sb {

PassengerLevelData* PassengerLevelData::Instance(World& world) {
  return world.Instances().Get<PassengerLevelData>();
}

void PassengerLevelData::Awake() {
  GetWorld().Instances().Set(this);
}

void PassengerLevelData::OnDestroy() {
  GetWorld().Instances().Clear(this);
}

}  // namespace sb
