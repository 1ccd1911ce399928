/*
 * Stores hand-set device values, keeping axes within the ranges that Input promises and at most
 * one pointer per id.
 */
#include "platform/input/virtual_input.h"

#include <algorithm>
#include <cmath>

namespace sb {

void VirtualInput::SetAxis(GamepadAxis axis, float value) {
  // Checked first because clamp passes NaN through; a trigger set to -0.5 becomes 0, a stick keeps
  // it.
  if (!std::isfinite(value)) value = 0;
  const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
  axes_[Index(axis)] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void VirtualInput::PressPointer(int id, Vector2 position) {
  for (auto& p : pointers_) {
    if (p.Id == id) {
      p.Position = position;
      return;
    }
  }
  pointers_.push_back({id, position});
}

void VirtualInput::ReleasePointer(int id) {
  std::erase_if(pointers_, [id](const Pointer& p) { return p.Id == id; });
}

}  // namespace sb
