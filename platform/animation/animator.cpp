/*
 * Keeps named flags in a map searched directly by string_view; SetBool builds a std::string only
 * when it meets a new name.
 */
#include "platform/animation/animator.h"

namespace sb {

void Animator::SetBool(std::string_view name, bool value) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) {
    parameters_.emplace(std::string(name), value);
  } else {
    it->second = value;
  }
}

bool Animator::GetBool(std::string_view name) const {
  auto it = parameters_.find(name);
  return it != parameters_.end() && it->second;
}

bool Animator::HasParameter(std::string_view name) const {
  return parameters_.find(name) != parameters_.end();
}

}  // namespace sb
