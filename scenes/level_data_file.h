#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/math/vector3.h"
#include "scenes/content_object.h"

namespace sb {

// Every level of the three modes, read from a JSON content file (format in docs/content.md).
// A fault in one level marks that level broken (its Error says which file, level and field);
// a fault in the file's frame (not an object, a list of the wrong length) refuses the file.
class LevelDataFile {
 public:
  struct Stop {
    ContentPose Pose;                   // where the bus stands, facing its way
    std::vector<std::string> Children;  // walkers' names, in boarding or alighting order
    std::vector<std::string> Parents;   // children of this stop who wait with a parent
  };
  struct Bay {
    ContentPose Pose;  // the bus's pose when parked
    bool Reverse = false;
  };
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
    ContentPose Start;
    std::vector<Stop> Stops;              // passenger levels
    std::vector<std::string> SchoolKids;  // walk into school in the school cut-scene
    std::vector<Vector3> Coins;
    std::vector<ContentPose> CheckPoints;  // parking and multistorey levels
    Bay ParkingBay;
    std::vector<ContentPose> ParkedCars;
    // A good driver's time, estimated by the content check from the routes (0 before it runs).
    int GoodDriveSeconds = 0;
    // Why the level cannot be played; empty when it can.
    std::string Error;

    bool Broken() const { return !Error.empty(); }
  };

  static constexpr std::size_t kPassengerLevels = 15;
  static constexpr std::size_t kParkingLevels = 10;
  static constexpr std::size_t kMultistoreyLevels = 10;
  static constexpr std::size_t kMaxStops = 4;
  static constexpr std::size_t kMaxCheckPoints = 6;

  // Throws ContentError with "<file>: <field>: <what was expected>" for a broken frame.
  static LevelDataFile Load(const std::filesystem::path& file);
  static LevelDataFile Parse(const std::string& text, const std::string& fileName);
  // Every level broken with `why`, for a file that cannot be used at all.
  static LevelDataFile Defaults(const std::string& why = "no level data");

  std::string FileName;
  std::vector<Level> Passenger;
  std::vector<Level> Parking;
  std::vector<Level> Multistorey;

  // Every level's error, in catalogue order.
  std::vector<std::string> Errors() const;
};

}  // namespace sb
