/*
 * Reports a press once per hold, because Press calls OnPressed only when the pedal was not held.
 */
#include "platform/vehicle/pedal.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/vehicle/vehicle_controls.h"

namespace sb {

void Pedal::OnPressed(Vector2 /*point*/) {
  if (auto* controls = GetWorld().Services().Get<VehicleControls>())
    controls->NotifyPedalPressed(*this);
}

}  // namespace sb
