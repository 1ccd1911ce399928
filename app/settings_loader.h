#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sb {

// Reads the settings file (a flat JSON object of dotted keys) and applies command-line
// overrides. Every problem is an error naming the file or the key: a game started with a
// setting it does not know would quietly do something else.
class SettingsLoader {
 public:
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // data/settings.json below the source tree when it exists, else below the working directory.
  static std::filesystem::path DefaultFile();

  static nlohmann::json Load(const std::filesystem::path& file);
  // "KEY=VALUE": VALUE is read as JSON when it parses, else taken as a string. The key must
  // exist in `settings` and the value must have its type.
  static void ApplyOverride(nlohmann::json& settings, const std::string& assignment);
};

}  // namespace sb
