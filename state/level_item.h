#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace sb {

// One level of a mode. `Id` is 1-based within its mode; `Id` - 1 indexes the scenes' arrays.
struct LevelItem {
  LevelItem() = default;
  LevelItem(std::int32_t id, std::string name, bool isLocked, bool isCompleted)
      : Id(id), Name(std::move(name)), IsLocked(isLocked), IsCompleted(isCompleted) {}

  std::int32_t Id = 0;
  std::string Name;  // prefix of the level's keys in the store
  bool IsLocked = false;
  bool IsCompleted = false;
};

}  // namespace sb
