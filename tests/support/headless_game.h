#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/game_composition.h"

namespace sb {
class GameObject;
class HeadlessOperatingSystem;
class KeyValueStore;
class World;
}  // namespace sb

namespace sb::test {

// The whole game in memory with its real scenes and an in-memory store, driven frame by frame
// on a virtual clock: the base of the fixtures that walk the start-up scenes and the menu.
class HeadlessGame {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  // Settings: the game's identity and privacy link, then `defaults`, then `overrides`.
  HeadlessGame(const nlohmann::json& defaults, const nlohmann::json& overrides);

  World& GetWorld() { return game_.GetWorld(); }
  KeyValueStore& Store();
  HeadlessOperatingSystem& Os();
  double RealTime();

  // Runs frames for `seconds` of real time.
  void Run(double seconds);
  GameObject* Find(const std::string& path);
  // Presses the button a player would press for this operation; fails the test when none can be.
  bool Press(const std::string& operation,
             const std::optional<std::string>& argument = std::nullopt);
  bool CanPress(const std::string& operation,
                const std::optional<std::string>& argument = std::nullopt);

 private:
  GameComposition game_;
};

}  // namespace sb::test
