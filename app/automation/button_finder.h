#pragma once

#include <optional>
#include <string>

namespace sb {

class Button;
class World;

// Finds buttons the way a player would reach them.
class ButtonFinder {
 public:
  // The topmost button, in drawing order, that is active, pressable and not covered, and bound
  // to `operation` (with `argument`, when given). nullptr when there is none.
  static Button* TopmostPressable(const World& world, const std::string& operation,
                                  const std::optional<std::string>& argument);
  // The topmost bound button that is active but cannot be pressed, to explain a refusal.
  static Button* TopmostBlocked(const World& world, const std::string& operation,
                                const std::optional<std::string>& argument);
  // Why `button` cannot be pressed ("… is covered by …"), for messages.
  static std::string WhyNotPressable(const World& world, const Button& button);
};

}  // namespace sb
