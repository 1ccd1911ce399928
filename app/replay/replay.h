#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vehicle/vehicle_controls.h"

namespace sb {

// A recorded run: everything a game needs to play the same frames again. What the run
// started from (the content's fingerprint, the seed, the settings, the saved store), then per
// frame its length and the input the vehicle controls gathered, and every button pressed,
// before the frame it was pressed for. Saved as one JSON document; identical frames in a row
// are stored once with a count.
class Replay {
 public:
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  static constexpr int kVersion = 1;
  static constexpr const char* kFormat = "schoolbus-replay";

  struct Frame {
    double Seconds = 0;
    VehicleControls::Sample Input;
    bool operator==(const Frame&) const = default;
  };
  struct Press {
    std::uint64_t Frame = 0;  // pressed before this frame ran
    std::string Path;         // the button's full object path
  };

  std::string Content;  // ContentVersion of the recording game
  std::uint64_t Seed = 1;
  nlohmann::json Settings = nlohmann::json::object();
  std::string Store;  // the bytes of the store file the run started from; empty: none
  std::string Label;  // what was played, for people ("passenger 3")
  std::vector<Frame> Frames;
  std::vector<Press> Presses;
  nlohmann::json End = nlohmann::json::object();  // how the run ended (bus pose), for checks

  nlohmann::json ToJson() const;
  // Throws Error naming the field that is missing or malformed.
  static Replay FromJson(const nlohmann::json& document);

  // Writes beside the file and renames, so a crash never leaves half a replay.
  void Save(const std::filesystem::path& file) const;
  // Throws Error naming the file and what is wrong with it.
  static Replay Load(const std::filesystem::path& file);
};

}  // namespace sb
