#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "state/level_item.h"
#include "state/vehicle_item.h"

namespace sb {

class KeyValueStore;
class World;

// The game-state singleton: the catalogue with its saved lock and completion state, the coin
// balance, the chosen bus, mode and level, the flags that carry news between scenes, and the
// one gateway to the saved settings. Lives for the whole run once recorded.
class GameManager : public Component {
 public:
  // The recorded game manager; when none is recorded yet, the one in the loaded scene is
  // recorded and made to survive scene changes. Null when there is none at all.
  static GameManager* Instance(World& world);

  // Rebuilds the four lists from the catalogue and overlays the saved state.
  void SetData();

  // Coins change only here; callers check the balance before spending.
  void UpdateCurrencyStatus(int value);
  void UpdateSelectedBusIndex(int index);

  // Settings: each write saves at once; each read goes to the store (no cached copy).
  void UpdateControlType(int value);
  int GetControlType() const;
  void UpdateControlSide(int value);
  int GetControlSide() const;
  void UpdateGraphicsSettings(int value);
  int GetGraphics() const;
  void UpdateTrafficStatus(int value);
  int GetTrafficStatus() const;
  void UpdateMiniMapStatus(int value);
  int GetMiniMapStatus() const;
  void UpdateArrowStatus(int value);
  int GetArrowStatus() const;

  void SetTutorialStatus();

  std::vector<VehicleItem> BusesDataList;
  std::vector<LevelItem> PassengersDataList;
  std::vector<LevelItem> ParkingDataList;
  std::vector<LevelItem> MultistoreyDataList;
  bool IsCurrencyUpdated = false;
  bool IsPassengerMode = false;
  bool IsParkingMode = false;
  bool IsMultistoreyMode = false;
  bool IsTutorialDone = false;
  int Currency = 0;
  int SelectedBusIndex = 0;
  // Point into the lists. A rebuild keeps the records they point at alive (see SetData), so
  // a stale choice still reads the old record instead of freed memory.
  LevelItem* SelectedLevel = nullptr;
  VehicleItem* SelectedBus = nullptr;
  bool IsGameEnded = false;
  bool IsHomeButtonClick = false;
  bool IsNextButtonClick = false;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // The lists of an earlier rebuild that a selection still points into.
  struct RetiredLists {
    std::vector<VehicleItem> Buses;
    std::vector<LevelItem> Passengers;
    std::vector<LevelItem> Parking;
    std::vector<LevelItem> Multistorey;
  };

  bool GetTutorialStatus() const;
  void RetireLists();
  void LoadBuses();
  void LoadLevels(std::vector<LevelItem>& levels, std::string_view modeName);

  KeyValueStore* Store() const;
  int ReadInt(std::string_view key, int defaultValue) const;
  void WriteInt(std::string_view key, int value);
  void SaveStore();
  void WriteAndSave(std::string_view key, int value);

  bool isDuplicate_ = false;
  std::vector<RetiredLists> retired_;
};

}  // namespace sb
