/*
 * Builds the default bus and level records that the game manager then overlays with saved state.
 * The names made here are also the prefixes of the store keys, so renaming a record cuts it off
 * from its saved progress.
 */
#include "state/data_provider.h"

#include <string>
#include <string_view>

namespace sb {
namespace {

// Levels of one mode: the first unlocked, the rest locked, none completed.
std::vector<LevelItem> Levels(std::string_view prefix, int count) {
  std::vector<LevelItem> levels;
  levels.reserve(static_cast<std::size_t>(count));
  for (int id = 1; id <= count; ++id) {
    // With the prefix "ParkingLevel" and a count of 10 this gives ParkingLevel1 unlocked up to
    // ParkingLevel10 locked.
    levels.emplace_back(id, std::string(prefix) + std::to_string(id), id != 1, false);
  }
  return levels;
}

}  // namespace

std::vector<VehicleItem> DataProvider::GetVehiclesDataList() {
  // After id, name and lock come price, ads needed and ads watched, then speed, handling, brakes
  // and grip.
  return {
      {1, "Bus1", false, 0, 0, 0, 0.4f, 0.5f, 0.6f, 0.6f},
      {2, "Bus2", true, 6000, 2, 0, 0.5f, 0.6f, 0.65f, 0.7f},
      {3, "Bus3", true, 9000, 3, 0, 0.6f, 0.65f, 0.75f, 0.8f},
      {4, "Bus4", true, 12000, 3, 0, 0.75f, 0.8f, 0.85f, 0.85f},
  };
}

std::vector<LevelItem> DataProvider::GetPassengersLevelsDataList() {
  return Levels("PassengerLevel", 15);
}

std::vector<LevelItem> DataProvider::GetParkingLevelsDataList() {
  return Levels("ParkingLevel", 10);
}

std::vector<LevelItem> DataProvider::GetMultistoreyLevelsDataList() {
  return Levels("MultistoreyLevel", 10);
}

}  // namespace sb
