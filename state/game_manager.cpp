/*
 * Holds the run's game state and overlays the built-in catalogue with what the key-value store
 * remembers. Awake claims the singleton slot, Start resets the session's flags and selections, and
 * SetData rebuilds the lists and loads the saved values. Store access goes through small helpers
 * that accept a missing store: reads then give their default and writes are dropped. The
 * selections are raw pointers into the lists, which is why a rebuild sets the old lists aside
 * instead of overwriting them.
 */
#include "state/game_manager.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/persistent_singleton.h"
#include "platform/engine/world.h"
#include "platform/os/operating_system.h"
#include "platform/store/key_value_store.h"
#include "state/data_provider.h"
#include "state/game_utils.h"

namespace sb {
namespace {

constexpr std::string_view kTutorialKey = "Tutorial";

// Joins without a separator: "Bus2" and "IsLocked" give "Bus2IsLocked". Saved games depend on this
// exact form.
std::string KeyOf(std::string_view name, std::string_view suffix) {
  std::string key(name);
  key += suffix;
  return key;
}

// Tests a half-open range: the address just past the last element is outside, and a null item or
// an empty list gives false.
template <class T>
bool PointsInto(const T* item, const std::vector<T>& list) {
  return item && !list.empty() && item >= list.data() && item < list.data() + list.size();
}

}  // namespace

GameManager* GameManager::Instance(World& world) {
  return PersistentSingleton<GameManager>::Find(world);
}

void GameManager::Awake() {
  Log::Info("GameManager Awake");
  isDuplicate_ = !PersistentSingleton<GameManager>::Claim(*this);
}

void GameManager::Start() {
  // A copy that lost the claim, or a manager that is not the recorded one, must not reset the
  // flags or reload the lists.
  if (isDuplicate_ || GetWorld().Instances().Get<GameManager>() != this) return;
  Log::Info("GameManager Start");
  IsGameEnded = false;
  IsCurrencyUpdated = false;
  IsPassengerMode = false;
  IsParkingMode = false;
  IsMultistoreyMode = false;
  // Both selections are cleared before SetData, so RetireLists finds nothing held and frees the
  // old lists at once.
  SelectedBus = nullptr;
  SelectedLevel = nullptr;
  IsTutorialDone = GetTutorialStatus();
  SetData();
}

void GameManager::OnDestroy() {
  GetWorld().Instances().Clear(this);
}

void GameManager::SetData() {
  // Has to precede the assignments: overwriting a list in place would destroy the records the
  // selections point to.
  RetireLists();
  BusesDataList = DataProvider::GetVehiclesDataList();
  PassengersDataList = DataProvider::GetPassengersLevelsDataList();
  ParkingDataList = DataProvider::GetParkingLevelsDataList();
  MultistoreyDataList = DataProvider::GetMultistoreyLevelsDataList();

  if (auto* os = GetWorld().Services().Get<OperatingSystem>()) os->SetNeverSleep(true);

  // The first-run writes of every list are one save.
  KeyValueStore::Batch firstRunWrites(Store());
  // The batch lives to the end of this function, so the saves made inside all four loads fall
  // within it.
  LoadBuses();
  LoadLevels(PassengersDataList, "Passenger");
  LoadLevels(ParkingDataList, "Parking");
  LoadLevels(MultistoreyDataList, "Multistorey");
}

// Moving a vector keeps its elements where they are, so the selections stay valid; only the
// generations nothing points into any more are freed.
void GameManager::RetireLists() {
  retired_.push_back({std::move(BusesDataList), std::move(PassengersDataList),
                      std::move(ParkingDataList), std::move(MultistoreyDataList)});
  // The generation just added is tested too, so without selections nothing stays. Each selection
  // lies in at most one generation, which limits the kept ones to two.
  std::erase_if(retired_, [this](const RetiredLists& old) {
    const bool busHeld = PointsInto(SelectedBus, old.Buses);
    const bool levelHeld = PointsInto(SelectedLevel, old.Passengers) ||
                           PointsInto(SelectedLevel, old.Parking) ||
                           PointsInto(SelectedLevel, old.Multistorey);
    // A generation is kept or dropped as a whole, even when only one of its lists is pointed into.
    return !busHeld && !levelHeld;
  });
}

void GameManager::LoadBuses() {
  Currency = ReadInt(GameUtils::TAG_CURRENCY, 0);
  SelectedBusIndex = ReadInt(GameUtils::TAG_SELECTED_BUS, 0);
  // A missing key also reads as 0, so this is where a new player gets the 100 starting coins. The
  // call saves the balance and raises IsCurrencyUpdated after Start has lowered it.
  if (Currency == 0) UpdateCurrencyStatus(GameUtils::TAG_START_CURRENCY);

  // The first bus is free; rewritten on every load, so it needs no save of its own.
  WriteInt(KeyOf(BusesDataList.front().Name, GameUtils::TAG_IS_LOCKED), 0);
  for (VehicleItem& bus : BusesDataList) {
    // A missing key reads as 1, so a bus counts as locked until the store says 0; the catalogue's
    // own flag is overwritten.
    bus.IsLocked = ReadInt(KeyOf(bus.Name, GameUtils::TAG_IS_LOCKED), 1) != 0;
  }
}

// Needs at least two levels, because at(1) throws on a shorter list. The second level's lock
// decides whether there is any progress to load.
void GameManager::LoadLevels(std::vector<LevelItem>& levels, std::string_view modeName) {
  // Until the second level has been unlocked nothing was played: keep the catalogue state.
  if (ReadInt(KeyOf(levels.at(1).Name, GameUtils::TAG_IS_LOCKED), 1) == 1) {
    // Stores the first level's unlock early. Without the key, a later load would read that level
    // as locked, skip it in the loop below and miss its completion.
    WriteAndSave(KeyOf(levels.front().Name, GameUtils::TAG_IS_LOCKED), 0);
    return;
  }
  for (LevelItem& level : levels) {
    const int locked = ReadInt(KeyOf(level.Name, GameUtils::TAG_IS_LOCKED), 1);
    const int completed = ReadInt(KeyOf(level.Name, GameUtils::TAG_IS_COMPLETED), 0);
    // A locked level keeps its catalogue state, and a completion saved for it is ignored.
    if (locked != 0) continue;
    level.IsLocked = false;
    if (completed == 1) {
      level.IsCompleted = true;
      Log::Info(std::string(modeName) + std::to_string(completed));
    }
  }
}

// Takes a change, not a new balance: with 100 coins, -30 leaves 70.
void GameManager::UpdateCurrencyStatus(int value) {
  // Saturate rather than wrap: an overflowing balance must not turn into a debt.
  const long long sum = static_cast<long long>(Currency) + value;
  // The sum is made in 64 bits because int overflow is undefined. For example, 2147483600 plus 100
  // is stored as 2147483647.
  Currency = static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  WriteAndSave(GameUtils::TAG_CURRENCY, Currency);
  // Stays raised until someone lowers it; within this class only Start does.
  IsCurrencyUpdated = true;
}

void GameManager::UpdateSelectedBusIndex(int index) {
  // Changes the remembered index only; the SelectedBus pointer is left as it was.
  SelectedBusIndex = index;
  WriteAndSave(GameUtils::TAG_SELECTED_BUS, index);
}

void GameManager::UpdateControlType(int value) {
  WriteAndSave(GameUtils::TAG_CONTROL_TYPE, value);
}
int GameManager::GetControlType() const {
  return ReadInt(GameUtils::TAG_CONTROL_TYPE, 0);
}
void GameManager::UpdateControlSide(int value) {
  WriteAndSave(GameUtils::TAG_CONTROL_SIDE, value);
}
int GameManager::GetControlSide() const {
  return ReadInt(GameUtils::TAG_CONTROL_SIDE, 0);
}
void GameManager::UpdateGraphicsSettings(int value) {
  WriteAndSave(GameUtils::TAG_GRAPHICS, value);
}
// Graphics, traffic and the mini map read as 1 when nothing is saved, while control type, control
// side and the arrow read as 0.
int GameManager::GetGraphics() const {
  return ReadInt(GameUtils::TAG_GRAPHICS, 1);
}
void GameManager::UpdateTrafficStatus(int value) {
  WriteAndSave(GameUtils::TAG_TRAFFIC, value);
}
int GameManager::GetTrafficStatus() const {
  return ReadInt(GameUtils::TAG_TRAFFIC, 1);
}
void GameManager::UpdateMiniMapStatus(int value) {
  WriteAndSave(GameUtils::TAG_MAP, value);
}
int GameManager::GetMiniMapStatus() const {
  return ReadInt(GameUtils::TAG_MAP, 1);
}
void GameManager::UpdateArrowStatus(int value) {
  WriteAndSave(GameUtils::TAG_ARROW, value);
}
int GameManager::GetArrowStatus() const {
  return ReadInt(GameUtils::TAG_ARROW, 0);
}

// Saved at once, or with the tutorial's reward when the tutorial holds its saves for that.
void GameManager::SetTutorialStatus() {
  WriteAndSave(kTutorialKey, 1);
  // Read back from the store instead of being set to true, so without a store the tutorial still
  // counts as not done.
  IsTutorialDone = GetTutorialStatus();
}

bool GameManager::GetTutorialStatus() const {
  return ReadInt(kTutorialKey, 0) == 1;
}

KeyValueStore* GameManager::Store() const {
  return GetWorld().Services().Get<KeyValueStore>();
}

int GameManager::ReadInt(std::string_view key, int defaultValue) const {
  const KeyValueStore* store = Store();
  return store ? store->GetInt(key, defaultValue) : defaultValue;
}

void GameManager::WriteInt(std::string_view key, int value) {
  if (KeyValueStore* store = Store()) store->SetInt(key, value);
}

void GameManager::SaveStore() {
  if (KeyValueStore* store = Store()) store->Save();
}

void GameManager::WriteAndSave(std::string_view key, int value) {
  WriteInt(key, value);
  SaveStore();
}

}  // namespace sb
