#pragma once

#include <vector>

#include "state/level_item.h"
#include "state/vehicle_item.h"

namespace sb {

// The built-in catalogue. Every call builds new records with the catalogue's defaults, so
// changing one list never shows in another.
class DataProvider {
 public:
  static std::vector<VehicleItem> GetVehiclesDataList();
  static std::vector<LevelItem> GetPassengersLevelsDataList();
  static std::vector<LevelItem> GetParkingLevelsDataList();
  static std::vector<LevelItem> GetMultistoreyLevelsDataList();
};

}  // namespace sb
