#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sb {

// What the demo presses in each scene, in order: the operation a button is bound to (and its
// argument). A scene with no steps is waited through (a loading screen moves on by itself).
// Each scene's entry is where that scene teaches the demo how to get through it.
class DemoScript {
 public:
  struct Step {
    std::string Operation;
    std::optional<std::string> Argument;
  };

  static DemoScript Default();

  void Add(const std::string& scene, Step step) { steps_[scene].push_back(std::move(step)); }
  // The step for the `visit`-th press in `scene`; none once the scene's steps are used up.
  const Step* StepFor(const std::string& scene, std::size_t press) const;

 private:
  std::map<std::string, std::vector<Step>> steps_;
};

}  // namespace sb
