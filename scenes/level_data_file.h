#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sb {

// The values of every level of the three modes, read from a JSON content file (format in
// docs/content.md). A broken file gives an error naming the file, the field and what was
// expected.
class LevelDataFile {
 public:
  struct Level {
    std::string Title;
    std::string Instruction;
    int Time = 120;
    int Reward = 100;
    bool Sunny = true;
    bool Rainy = false;
    bool PickUp = true;  // passenger levels: pick-up (true) or drop-off
    bool School = false;
    bool KidsAtSchool = false;
    bool SkipDriverCutScene = false;
    bool InsideMultistorey = false;
  };

  static constexpr std::size_t kPassengerLevels = 15;
  static constexpr std::size_t kParkingLevels = 10;
  static constexpr std::size_t kMultistoreyLevels = 10;

  // Throws std::runtime_error with "<file>: <field>: <what was expected>".
  static LevelDataFile Load(const std::filesystem::path& file);
  static LevelDataFile Parse(const std::string& text, const std::string& fileName);
  // Plain values for every level, for a missing or broken file.
  static LevelDataFile Defaults();

  std::vector<Level> Passenger;
  std::vector<Level> Parking;
  std::vector<Level> Multistorey;
};

}  // namespace sb
