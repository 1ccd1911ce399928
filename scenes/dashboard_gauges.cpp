#include "scenes/dashboard_gauges.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car_controller.h"
#include "play/player.h"

namespace sb {

const char* DashboardGauges::GearLetter(int gear, bool neutral) {
  static constexpr const char* kForward[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  if (neutral) return "N";
  if (gear < 0) return "R";
  return kForward[std::min(gear, 8)];
}

void DashboardGauges::Update() {
  Bus driven;
  if (Source) {
    driven = Source();
  } else if (const Player* bus = Player::Instance(GetWorld())) {
    driven = {bus->Object().GetComponent<CarController>(), bus->ParkingImage};
  }
  const CarController* car = driven.Car;
  const float speed = car ? car->Speed() : 0.0f;
  if (SpeedText) {
    const int shown = std::isfinite(speed) ? static_cast<int>(std::lround(speed)) : 0;
    SpeedText->SetText(std::to_string(shown));
  }
  if (GearText) GearText->SetText(car ? GearLetter(car->CurrentGear(), car->IsNeutral()) : "N");
  const Image* bar = driven.StopBar;
  const float fill = bar ? bar->FillAmount : 0.0f;
  // The bus's own bar goes away once the stop is held (a first step of the next hold stays in
  // it): the gauge goes with it rather than stand nearly empty beside the door button.
  if (StopGauge) StopGauge->SetActive(fill > 0 && bar->Object().ActiveSelf());
  if (StopFill) StopFill->FillAmount = fill;
}

}  // namespace sb
