#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace sb {

// One bus of the catalogue. `Id` is 1-based; `Id` - 1 indexes the scenes' arrays of buses.
struct VehicleItem {
  VehicleItem() = default;
  VehicleItem(std::int32_t id, std::string name, bool isLocked, std::int32_t price,
              std::int32_t numOfVideoAdsToUnlock, std::int32_t numOfVideoAdsWatched, float speed,
              float handling, float brakes, float grip)
      : Id(id),
        Name(std::move(name)),
        IsLocked(isLocked),
        Price(price),
        NumOfVideoAdsToUnlock(numOfVideoAdsToUnlock),
        NumOfVideoAdsWatched(numOfVideoAdsWatched),
        Speed(speed),
        Handling(handling),
        Brakes(brakes),
        Grip(grip) {}

  std::int32_t Id = 0;
  std::string Name;
  bool IsLocked = false;
  std::int32_t Price = 0;
  std::int32_t NumOfVideoAdsToUnlock = 0;
  std::int32_t NumOfVideoAdsWatched = 0;
  // Display ratings from 0 to 1; how a bus drives belongs to its vehicle controller.
  float Speed = 0;
  float Handling = 0;
  float Brakes = 0;
  float Grip = 0;
};

}  // namespace sb
