#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sb {

// Splits UTF-8 text into the steps of a typewriter effect that types one 16-bit unit at a time.
// A character outside the basic plane takes two steps: the first adds nothing, the second the
// whole character, so the shown text is never a broken sequence. A malformed byte is one step
// showing the replacement character.
class TypingUnits {
 public:
  static std::vector<std::string> Split(std::string_view text);
};

}  // namespace sb
