/*
 * Translates the value of a slider into drive, neutral or reverse on the player's vehicle. Awake
 * attaches the listener, and OnValueChanged then touches the gearbox only when the position
 * changes.
 */
#include "platform/vehicle/gear_lever.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/slider.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_controls.h"

namespace sb {

GearLever::Position GearLever::PositionOf(float value) {
  // Examples: 0 gives 0 (drive), 0.3 and 0.5 give 1 (neutral), 0.51 gives 2 (reverse). The negated
  // test below also sends NaN to drive.
  const float p = std::ceil(2 * value);
  if (!(p > 0)) return Position::Drive;
  return p >= 2 ? Position::Reverse : Position::Neutral;
}

void GearLever::Awake() {
  slider_ = Object().GetComponent<Slider>();
  if (!slider_) slider_ = &Object().AddComponent<Slider>();
  listener_ = slider_->AddListener([this](float v) { OnValueChanged(v); });
}

void GearLever::OnDestroy() {
  // The listener captures this, so it must not outlive the lever.
  if (slider_) slider_->RemoveListener(listener_);
}

void GearLever::OnEnable() {
  if (auto* controls = GetWorld().Services().Get<VehicleControls>())
    controls->RegisterGearLever(*this);
}

void GearLever::OnDisable() {
  if (auto* controls = GetWorld().Services().Get<VehicleControls>())
    controls->UnregisterGearLever(*this);
}

void GearLever::OnValueChanged(float value) {
  auto* controls = GetWorld().Services().Get<VehicleControls>();
  CarController* car = controls ? controls->PlayerVehicle() : nullptr;
  if (!car) return;
  const Position p = PositionOf(value);
  if (p != position_) {
    position_ = p;
    car->SetSemiAutomatic(true);
    car->SetNeutral(p == Position::Neutral);
    if (p == Position::Drive) car->ShiftTo(0);
    if (p == Position::Reverse) car->ShiftTo(CarController::kReverseGear);
  }
  // Reported last, so handlers find the vehicle already in its new gear.
  controls->NotifyGearLever(value);
}

}  // namespace sb
