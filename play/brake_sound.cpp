/*
 * Plays the audio source on this pedal's object when the pedal is pressed while the bus moves fast
 * enough. The handler is on the vehicle controls only while the component is enabled: it captures
 * this component, so OnDisable has to take it off again.
 */
#include "play/brake_sound.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_controls.h"
#include "play/player.h"

namespace sb {

void BrakeSound::OnEnable() {
  if (auto* controls = GetWorld().Services().Get<VehicleControls>()) {
    controls->AddPedalHandler(*this, [this](const std::string& name) { OnPedalPressed(name); });
  }
}

void BrakeSound::OnDisable() {
  if (auto* controls = GetWorld().Services().Get<VehicleControls>())
    controls->RemoveHandlers(*this);
}

// The play scene's bus, or else the vehicle the controls drive (the tutorial's bus).
CarController* BrakeSound::BusController() const {
  if (Player* bus = Player::Instance(GetWorld())) {
    return bus->Object().GetComponent<CarController>();
  }
  auto* controls = GetWorld().Services().Get<VehicleControls>();
  return controls ? controls->PlayerVehicle() : nullptr;
}

void BrakeSound::OnPedalPressed(const std::string& pedalName) {
  // The handler is told the pedal's name; both that name and this object's own must be "Brake".
  if (pedalName != "Brake" || Object().Name() != pedalName) return;
  const CarController* car = BusController();
  // The limit itself is silent: 10 plays nothing, 10.1 does.
  if (!car || car->Speed() <= kMinimumSpeed) return;
  if (AudioSource* sound = Object().GetComponent<AudioSource>()) sound->Play();
}

}  // namespace sb
