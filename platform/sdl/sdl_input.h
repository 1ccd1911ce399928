#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/input/input.h"
#include "platform/sdl/pointer_click_router.h"
#include "platform/ui/canvas_viewport.h"

namespace sb {

// The player's devices from the window's events: keyboard, game controllers, the mouse and
// touches (as pointers on the canvas), and an accelerometer where the machine has one.
// Presses on the interface click buttons at the start of the next frame, when the game reads
// its input.
class SdlInput : public Input {
 public:
  SdlInput() = default;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;
  ~SdlInput() override;

  // Opens the accelerometers and controllers present now (later ones arrive as events).
  void OpenDevices();
  // Takes one event; `viewport` maps window coordinates onto the canvas. Returns whether the
  // event was an input event.
  bool HandleEvent(const SDL_Event& event, const CanvasViewport& viewport);
  // Lets go of everything held (the window lost focus).
  void ReleaseAll();

  bool GetKey(Key key) const override { return keys_[Index(key)]; }
  float GetAxis(GamepadAxis axis) const override { return axes_[Index(axis)]; }
  bool GetButton(GamepadButton button) const override { return buttons_[Index(button)]; }
  std::vector<Pointer> Pointers() const override { return pointers_; }
  Vector3 Accelerometer() const override { return accelerometer_; }

  // Whether the key went down since the previous frame began (a tap shorter than a frame
  // counts too).
  bool WasPressed(Key key) const { return pressedThisFrame_[Index(key)]; }
  bool WasPressed(GamepadButton button) const { return buttonPressedThisFrame_[Index(button)]; }

  void OnFrameStart(World& world) override;
  void OnComponentDestroyed(World& world, Component& component) override;

  static constexpr int kMousePointerId = 0;

 private:
  struct PointerEvent {
    int Id;
    Vector2 Position;
    enum class Kind { Down, Up, Cancel } Type;
  };
  template <class E>
  static std::size_t Index(E e) {
    return static_cast<std::size_t>(e);
  }

  void OnKey(SDL_Scancode code, bool down);
  void OnControllerAxis(Uint8 axis, Sint16 value);
  void OnControllerButton(Uint8 button, bool down);
  void PointerDown(int id, Vector2 windowPoint, const CanvasViewport& viewport);
  void PointerMove(int id, Vector2 windowPoint, const CanvasViewport& viewport);
  void PointerUp(int id, Vector2 windowPoint, const CanvasViewport& viewport);
  int TouchId(SDL_FingerID finger, bool create);
  void OpenController(int deviceIndex);

  std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> pendingPressed_{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> pressedThisFrame_{};
  std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> axes_{};
  std::array<bool, static_cast<std::size_t>(GamepadButton::Count)> buttons_{};
  std::array<bool, static_cast<std::size_t>(GamepadButton::Count)> pendingButtonPressed_{};
  std::array<bool, static_cast<std::size_t>(GamepadButton::Count)> buttonPressedThisFrame_{};
  std::vector<Pointer> pointers_;
  std::vector<PointerEvent> pointerEvents_;
  std::map<SDL_FingerID, int> touches_;
  int nextTouchId_ = 1;
  Vector3 accelerometer_{0, 0, -1};  // lying flat, as without a sensor
  std::vector<SDL_GameController*> controllers_;
  std::vector<SDL_Sensor*> sensors_;
  PointerClickRouter clicks_;
};

}  // namespace sb
