#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/input/input.h"

namespace sb {

// Input whose values are set by hand: the headless runs, the automation protocol and tests.
// Values hold until changed.
class VirtualInput : public Input {
 public:
  bool GetKey(Key key) const override { return keys_[Index(key)]; }
  float GetAxis(GamepadAxis axis) const override { return axes_[Index(axis)]; }
  bool GetButton(GamepadButton button) const override { return buttons_[Index(button)]; }
  std::vector<Pointer> Pointers() const override { return pointers_; }
  Vector3 Accelerometer() const override { return accelerometer_; }

  void SetKey(Key key, bool down) { keys_[Index(key)] = down; }
  void SetAxis(GamepadAxis axis, float value);
  void SetButton(GamepadButton button, bool down) { buttons_[Index(button)] = down; }
  // Presses pointer `id` at `position`, or moves it while pressed.
  void PressPointer(int id, Vector2 position);
  void ReleasePointer(int id);
  void SetAccelerometer(Vector3 g) { accelerometer_ = g; }

 private:
  template <class E>
  static std::size_t Index(E e) {
    return static_cast<std::size_t>(e);
  }

  std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
  std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> axes_{};
  std::array<bool, static_cast<std::size_t>(GamepadButton::Count)> buttons_{};
  std::vector<Pointer> pointers_;
  Vector3 accelerometer_{0, 0, -1};  // lying flat
};

}  // namespace sb
