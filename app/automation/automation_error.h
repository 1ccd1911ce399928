#pragma once

#include <stdexcept>
#include <string>

namespace sb {

// A request that cannot be carried out: it becomes `ok: false` with this message, and the
// session goes on.
class AutomationError : public std::runtime_error {
 public:
  explicit AutomationError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace sb
