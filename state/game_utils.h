#pragma once

#include <string_view>

namespace sb {

// Names of the key-value store's keys that the game manager owns, and the first-run balance.
// Keys of a record are its `Name` followed by one of the TAG_IS_* suffixes.
struct GameUtils {
  static constexpr std::string_view TAG_CURRENCY = "Curreny";  // misspelt in saved games: keep
  static constexpr std::string_view TAG_SELECTED_BUS = "SelectedBus";
  static constexpr std::string_view TAG_IS_LOCKED = "IsLocked";
  static constexpr std::string_view TAG_IS_COMPLETED = "IsCompleted";
  static constexpr std::string_view TAG_CONTROL_TYPE = "ControlType";
  static constexpr std::string_view TAG_CONTROL_SIDE = "ControlSide";
  static constexpr std::string_view TAG_GRAPHICS = "Graphics";
  static constexpr std::string_view TAG_TRAFFIC = "Traffic";
  static constexpr std::string_view TAG_MAP = "Map";
  static constexpr std::string_view TAG_ARROW = "Arrow";
  static constexpr std::string_view TAG_SOUND = "SoundVolume";
  static constexpr int TAG_START_CURRENCY = 100;
};

}  // namespace sb
