#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace sb {

class World;

// A condition of the `wait` operation: the loaded scene, or an object's activity, text or fill.
// Parsing checks the shape once; Holds is evaluated after every frame. An object that does not
// exist (yet) does not satisfy a condition on it.
class WaitCondition {
 public:
  // Throws AutomationError for a condition of unknown shape.
  static WaitCondition Parse(const nlohmann::json& until);

  bool Holds(const World& world) const;

 private:
  enum class Kind { Scene, Active, Text, Fill };

  Kind kind_ = Kind::Scene;
  std::string scene_;
  std::string path_;
  bool active_ = false;
  std::string text_;
  double fill_ = 0;
};

}  // namespace sb
