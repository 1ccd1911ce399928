/*
 * Turns gear lever and dashboard button events from the vehicle controls into highlights, sounds
 * and the car's indicator state. Awake registers both handlers and OnDestroy removes them, since
 * they capture this component. Each event looks up the vehicle and the highlights afresh, so
 * neither is held between events. The last gear position is the one thing remembered.
 */
#include "play/dashboard_reactions.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/dashboard_button.h"
#include "platform/vehicle/vehicle_controls.h"
#include "play/object_helpers.h"
#include "play/play_scene_ui.h"
#include "state/sound_manager.h"

namespace sb {
namespace {

CarController* PlayerVehicle(World& world) {
  auto* controls = world.Services().Get<VehicleControls>();
  return controls ? controls->PlayerVehicle() : nullptr;
}

}  // namespace

void DashboardReactions::Awake() {
  auto* controls = GetWorld().Services().Get<VehicleControls>();
  if (!controls) return;
  controls->AddGearLeverHandler(*this, [this](float value) { OnGearLeverChanged(value); });
  controls->AddDashboardHandler(*this, [this](DashboardButton& b) { OnDashboardButton(b); });
}

void DashboardReactions::OnDestroy() {
  if (auto* controls = GetWorld().Services().Get<VehicleControls>())
    controls->RemoveHandlers(*this);
}

DashboardReactions::Glows DashboardReactions::CurrentGlows() const {
  if (const PlaySceneUI* ui = PlaySceneUI::Instance(GetWorld())) {
    // The order must match the fields of DashboardGlows: left, right, hazard, then D, N, R.
    return {ui->LeftSignalGlow, ui->RightSignalGlow, ui->HazardLightGlow,
            ui->DGlow,          ui->NGlow,           ui->RGlow};
  }
  if (const auto* source = GetWorld().Instances().Get<DashboardGlowSource>()) {
    return source->CurrentDashboardGlows();
  }
  // Every highlight is null here, which SetActive passes over.
  return {};
}

// The lever itself puts the vehicle in gear; here come the highlights and the beep.
void DashboardReactions::OnGearLeverChanged(float value) {
  // Leaving before lastPosition_ is written means a position reported without a vehicle is not
  // remembered and still counts as a change later.
  if (!PlayerVehicle(GetWorld())) return;
  const GearLever::Position position = GearLever::PositionOf(value);
  // Different lever values can fall in one position; only a change of position goes on, so the
  // beep is not started again by each small movement.
  if (position == lastPosition_) return;
  lastPosition_ = position;
  const Glows glows = CurrentGlows();
  SetActive(glows.D, position == GearLever::Position::Drive);
  SetActive(glows.N, position == GearLever::Position::Neutral);
  SetActive(glows.R, position == GearLever::Position::Reverse);
  if (SoundManager* sound = SoundManager::Instance(GetWorld())) {
    if (position == GearLever::Position::Reverse) {
      sound->PlayReverseBeep();
    } else {
      sound->StopReverseBeep();
    }
  }
}

void DashboardReactions::OnDashboardButton(DashboardButton& button) {
  CarController* car = PlayerVehicle(GetWorld());
  if (!car) return;
  // The click comes before the kind is examined, so a button that is no indicator clicks too.
  if (SoundManager* sound = SoundManager::Instance(GetWorld())) sound->PlayButtonClickSound();
  using Kind = DashboardButton::Kind;
  CarController::Indicator wanted;
  switch (button.ButtonKind) {
    case Kind::LeftIndicator:
      wanted = CarController::Indicator::Left;
      break;
    case Kind::RightIndicator:
      wanted = CarController::Indicator::Right;
      break;
    case Kind::Hazard:
      wanted = CarController::Indicator::All;
      break;
    default:
      return;
  }
  // Pressing the active indicator again turns it off, and another one replaces it: Left then Left
  // gives Off, Left then Hazard gives All.
  car->Indicators = car->Indicators == wanted ? CarController::Indicator::Off : wanted;
  const Glows glows = CurrentGlows();
  // Lit from the car's new state rather than from the button, so at most one of the three is on
  // and Off clears them all.
  SetActive(glows.Left, car->Indicators == CarController::Indicator::Left);
  SetActive(glows.Right, car->Indicators == CarController::Indicator::Right);
  SetActive(glows.Hazard, car->Indicators == CarController::Indicator::All);
}

}  // namespace sb
