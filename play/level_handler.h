#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/material.h"

namespace sb {

class GameObject;
class Light;
class MinimapRoute;
class ParkingLevelData;
class PassengerLevelData;
class PlaySceneUI;

// Sets the play scene up for the chosen mode, bus and level: activates one level and one bus,
// picks the environment, hands time and reward to the level flow, then applies weather,
// traffic and the guide arrow. In parking levels it leads the bus through the checkpoints.
class LevelHandler : public Component {
 public:
  sb::PlaySceneUI* PlaySceneUI = nullptr;
  GameObject* CityEnvironment = nullptr;
  GameObject* MultistoryEnvironment = nullptr;
  Light* CityEnvDirectionalLight = nullptr;
  GameObject* RainParticles = nullptr;
  GameObject* Arrow = nullptr;
  GameObject* Traffic = nullptr;
  std::shared_ptr<const Material> CitySky;
  std::shared_ptr<const Material> CityRainSky;
  std::vector<sb::PassengerLevelData*> PassengerLevels;  // index = level Id - 1
  std::vector<sb::ParkingLevelData*> ParkingLevels;
  std::vector<sb::ParkingLevelData*> MultistoreyLevels;
  std::vector<GameObject*> Buses;  // index = bus Id - 1
  int SelectedBus = 0;
  MinimapRoute* MiniMap = nullptr;
  int SelectedLevel = 0;
  std::string SelectedMode;
  bool UseArrow = false;
  sb::PassengerLevelData* PassengerLevelData = nullptr;
  sb::ParkingLevelData* ParkingLevelData = nullptr;

  // Traffic and guide-arrow settings; again whenever the in-level settings are closed.
  void SetDefault();
  void SetCheckPoints();
  // One checkpoint passed: the next one (or, after the last, the bay) appears.
  void UpdateCheckPoints();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void SetLevel();
  void SetPassengerLevel(GameObject& bus);
  void SetParkingLevel(GameObject& bus, const std::vector<sb::ParkingLevelData*>& levels,
                       bool multistorey);
  void SetWeather();
  void ApplyWeather(bool sunny, bool rainy, float sunnyIntensity);
  void SetArrowData();
  void ShowEnvironment(bool city);
  void HideLoadingPanel();

  std::vector<GameObject*> CheckPoints;
  int TotalCheckPoints = 0;
  int CurrentCheckPointCount = 0;
};

}  // namespace sb
