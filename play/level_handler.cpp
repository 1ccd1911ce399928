/*
 * Builds the level from the game manager's choices and then runs its checkpoint chain. Awake does
 * the set-up: SetLevel finds the bus, hands over to the passenger or parking branch, then
 * activates the bus and schedules the weather. Start schedules the traffic and arrow settings with
 * the same delay. Level data chosen in the branch is kept in PassengerLevelData or
 * ParkingLevelData, which the delayed steps and the checkpoints read later.
 */
#include "play/level_handler.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/minimap/minimap_route.h"
#include "platform/render/light.h"
#include "platform/render/sky.h"
#include "play/arrow_follow.h"
#include "play/object_helpers.h"
#include "play/parking_level_data.h"
#include "play/passenger_level_data.h"
#include "play/play_scene_ui.h"
#include "play/player.h"
#include "services/analytics_manager.h"
#include "state/game_manager.h"
#include "state/sound_manager.h"

namespace sb {
namespace {

constexpr float kPassengerSunIntensity = 1.2f;
constexpr float kParkingSunIntensity = 1.0f;
constexpr float kRainIntensity = 0.3f;

}  // namespace

void LevelHandler::Awake() {
  // Comes first because it works out SelectedLevel, which is reported to the analytics below.
  SetLevel();
  const GameManager* gm = GameManager::Instance(GetWorld());
  // The modes are tested in the same order as in SetLevel, so the reported name matches the branch
  // taken there even if more than one flag is set.
  if (gm && gm->IsPassengerMode) {
    SelectedMode = "Passenger";
  } else if (gm && gm->IsParkingMode) {
    SelectedMode = "Parking";
  } else if (gm && gm->IsMultistoreyMode) {
    SelectedMode = "Multistorey";
  }
  // Only a manager that already exists hears of the level; none is created for it.
  if (auto* analytics = GetWorld().Instances().Get<AnalyticsManager>()) {
    analytics->StartLevel(SelectedMode, SelectedLevel);
  }
}

void LevelHandler::Start() {
  Invoke("SetDefault", 2, [this] { SetDefault(); });
}

void LevelHandler::SetLevel() {
  const GameManager* gm = GameManager::Instance(GetWorld());
  // Leaving here activates no bus and schedules no weather; SelectedBus and SelectedLevel keep
  // their earlier values.
  if (!gm || !gm->SelectedBus || !gm->SelectedLevel) {
    Log::Error("LevelHandler: no bus or level chosen; the level is not set up");
    return;
  }
  // Ids count from 1 and the lists from 0, so bus Id 3 is Buses[2].
  SelectedBus = gm->SelectedBus->Id - 1;
  SelectedLevel = gm->SelectedLevel->Id - 1;
  GameObject* bus = At(Buses, SelectedBus);
  if (!bus) {
    Log::Error("LevelHandler: no bus " + std::to_string(SelectedBus + 1) + " in the scene");
    return;
  }
  if (gm->IsPassengerMode) {
    SetPassengerLevel(*bus);
  } else if (gm->IsParkingMode) {
    SetParkingLevel(*bus, ParkingLevels, false);
  } else if (gm->IsMultistoreyMode) {
    SetParkingLevel(*bus, MultistoreyLevels, true);
  }
  // Activating the bus creates its Player, whose own set-up relies on the steps above.
  Player* player = bus->GetComponent<Player>();
  // Handed over before the bus is activated, so the UI already has its player when the bus wakes
  // up.
  if (PlaySceneUI) PlaySceneUI->Player = player;
  bus->SetActive(true);
  Invoke("SetWeather", 2, [this] { SetWeather(); });
}

// If the level is missing this logs and returns, but SetLevel still activates the bus, which then
// stays where the scene put it.
void LevelHandler::SetPassengerLevel(GameObject& bus) {
  PassengerLevelData = At(PassengerLevels, SelectedLevel);
  if (!PassengerLevelData) {
    Log::Error("LevelHandler: no passenger level " + std::to_string(SelectedLevel + 1));
    return;
  }
  GameObject& level = PassengerLevelData->Object();
  level.SetActive(true);
  if (GameObject* start = PassengerLevelData->LevelStartPosition) {
    bus.GetTransform().SetPositionAndRotation(start->GetTransform().Position(),
                                              start->GetTransform().Rotation());
  }
  if (MiniMap) {
    // Points at the bus's own transform, not at a copy of the start position, so the start of the
    // route can move with the bus.
    MiniMap->StartPoint = &bus.GetTransform();
    GameObject* first = At(PassengerLevelData->MinimapDestinations, 0);
    // At gives null for an empty list, so a level without destinations leaves the route without
    // one.
    MiniMap->Destination = first ? &first->GetTransform() : nullptr;
  }
  ShowEnvironment(true);
  if (Player* player = bus.GetComponent<Player>()) SetActive(player->ParkingDetection, false);
  if (PlaySceneUI) {
    PlaySceneUI->ShowInstruction(level.Name(), PassengerLevelData->LevelInstruction);
    PlaySceneUI->LevelReward = PassengerLevelData->LevelReward;
    PlaySceneUI->LevelTime = PassengerLevelData->LevelTime;
  }
}

// Serves both parking modes; they differ only in the list of levels passed in and in the
// environment shown.
void LevelHandler::SetParkingLevel(GameObject& bus,
                                   const std::vector<sb::ParkingLevelData*>& levels,
                                   bool multistorey) {
  ParkingLevelData = At(levels, SelectedLevel);
  if (!ParkingLevelData) {
    Log::Error("LevelHandler: no parking level " + std::to_string(SelectedLevel + 1));
    return;
  }
  ParkingLevelData->Object().SetActive(true);
  if (GameObject* start = ParkingLevelData->LevelStartPosition) {
    bus.GetTransform().SetPositionAndRotation(start->GetTransform().Position(),
                                              start->GetTransform().Rotation());
  }
  // One entry per bus in the same order as Buses, so the one shown fits the chosen bus.
  SetActive(At(ParkingLevelData->TranBusInParkingPoint, SelectedBus), true);
  // Reads ParkingLevelData, so it has to follow the assignment above.
  SetCheckPoints();
  ShowEnvironment(!multistorey);
  if (Player* player = bus.GetComponent<Player>()) SetActive(player->ParkingDetection, true);
  if (PlaySceneUI) {
    PlaySceneUI->LevelReward = ParkingLevelData->LevelReward;
    PlaySceneUI->LevelTime = ParkingLevelData->LevelTime;
  }
}

void LevelHandler::ShowEnvironment(bool city) {
  SetActive(CityEnvironment, city);
  SetActive(MultistoryEnvironment, !city);
}

// Runs after the delay set in SetLevel and ends by hiding the loading panel, whether or not any
// weather was applied.
void LevelHandler::SetWeather() {
  const GameManager* gm = GameManager::Instance(GetWorld());
  if (gm && gm->IsPassengerMode && PassengerLevelData) {
    ApplyWeather(PassengerLevelData->IsSunny, PassengerLevelData->IsRainy, kPassengerSunIntensity);
  } else if (gm && (gm->IsParkingMode || gm->IsMultistoreyMode) && ParkingLevelData) {
    ApplyWeather(ParkingLevelData->IsSunny, ParkingLevelData->IsRainy, kParkingSunIntensity);
  }
  HideLoadingPanel();
}

void LevelHandler::ApplyWeather(bool sunny, bool rainy, float sunnyIntensity) {
  if (sunny) {
    if (CityEnvDirectionalLight) {
      CityEnvDirectionalLight->Intensity = sunnyIntensity;
      CityEnvDirectionalLight->Shadows = LightShadows::Soft;
    }
    Sky::Of(GetWorld()).Material = CitySky;
  } else if (rainy) {
    if (CityEnvDirectionalLight) {
      CityEnvDirectionalLight->Intensity = kRainIntensity;
      CityEnvDirectionalLight->Shadows = LightShadows::None;
    }
    Sky::Of(GetWorld()).Material = CityRainSky;
    SetActive(RainParticles, true);
    if (SoundManager* sound = SoundManager::Instance(GetWorld())) sound->PlayRainSound();
  }
}

void LevelHandler::HideLoadingPanel() {
  if (PlaySceneUI) SetActive(PlaySceneUI->LoadingPanel, false);
}

// Can be called repeatedly, since it sets each object on or off outright from the stored status
// instead of toggling it.
void LevelHandler::SetDefault() {
  const GameManager* gm = GameManager::Instance(GetWorld());
  if (!gm) return;
  SetActive(Traffic, gm->GetTrafficStatus() == 1);
  // Traffic applies to every mode, but the arrow is left untouched outside passenger mode.
  if (!gm->IsPassengerMode) return;
  if (gm->GetArrowStatus() == 1) {
    UseArrow = true;
    SetActive(Arrow, true);
    SetArrowData();
  } else {
    UseArrow = false;
    SetActive(Arrow, false);
  }
}

void LevelHandler::SetArrowData() {
  SetActive(Arrow, true);
  ArrowFollow* arrow = ArrowFollow::Instance(GetWorld());
  // Falls back on the component of the Arrow object when no instance is registered.
  if (!arrow && Arrow) arrow = Arrow->GetComponent<ArrowFollow>();
  if (!arrow) return;
  // The arrow takes the minimap's destination as it is at this moment; a later change of
  // destination needs a new assignment.
  arrow->ArrowTarget = MiniMap && MiniMap->Destination ? &MiniMap->Destination->Object() : nullptr;
  arrow->ArrowLookAtTarget = true;
}

// Starts the chain from the beginning: the list is copied from the level, the count goes back to
// 0, and every checkpoint is switched off before the first is switched on, so that none left
// active in the scene shows out of turn.
void LevelHandler::SetCheckPoints() {
  if (!ParkingLevelData) return;
  CheckPoints = ParkingLevelData->CheckPoints;
  TotalCheckPoints = static_cast<int>(CheckPoints.size());
  CurrentCheckPointCount = 0;
  for (GameObject* checkPoint : CheckPoints) SetActive(checkPoint, false);
  SetActive(At(CheckPoints, 0), true);
}

// CurrentCheckPointCount is both the number passed and the index of the active checkpoint. With
// three checkpoints, the first call swaps 0 for 1, the second swaps 1 for 2, and the third
// switches 2 off, brings the count to 3 and shows the parking point. Further calls return at once.
void LevelHandler::UpdateCheckPoints() {
  if (CurrentCheckPointCount >= TotalCheckPoints) return;
  SetActive(At(CheckPoints, CurrentCheckPointCount), false);
  ++CurrentCheckPointCount;
  if (CurrentCheckPointCount == TotalCheckPoints) {
    if (ParkingLevelData) SetActive(ParkingLevelData->ParkingPoint, true);
  } else {
    SetActive(At(CheckPoints, CurrentCheckPointCount), true);
  }
}

}  // namespace sb
