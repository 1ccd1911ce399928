/*
 * Turns SDL events into the input state the game polls. HandleEvent updates held keys, axes,
 * buttons and pointers at once, but gathers presses and pointer events until OnFrameStart. That
 * call publishes the presses for one frame and replays the pointer events, in order, through
 * clicks_. Mouse and touches share one pointer path and differ only in their ids.
 */
#include "platform/sdl/sdl_input.h"

#include <algorithm>
#include <cmath>

namespace sb {
namespace {

// The largest Sint16. The smallest, -32768, divides to slightly below -1, which is why
// OnControllerAxis clamps.
constexpr float kAxisRange = 32767.0f;

std::optional<Input::Key> KeyOf(SDL_Scancode code) {
  using K = Input::Key;
  // Scancodes name physical key positions, so W, A, S and D keep their places on other keyboard
  // layouts.
  switch (code) {
    case SDL_SCANCODE_UP:
      return K::Up;
    case SDL_SCANCODE_DOWN:
      return K::Down;
    case SDL_SCANCODE_LEFT:
      return K::Left;
    case SDL_SCANCODE_RIGHT:
      return K::Right;
    case SDL_SCANCODE_W:
      return K::W;
    case SDL_SCANCODE_A:
      return K::A;
    case SDL_SCANCODE_S:
      return K::S;
    case SDL_SCANCODE_D:
      return K::D;
    case SDL_SCANCODE_SPACE:
      return K::Space;
    case SDL_SCANCODE_ESCAPE:
      return K::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return K::Enter;
    case SDL_SCANCODE_H:
      return K::H;
    case SDL_SCANCODE_E:
      return K::E;
    case SDL_SCANCODE_Q:
      return K::Q;
    case SDL_SCANCODE_R:
      return K::R;
    case SDL_SCANCODE_N:
      return K::N;
    case SDL_SCANCODE_C:
      return K::C;
    default:
      return std::nullopt;
  }
}

std::optional<Input::GamepadAxis> AxisOf(Uint8 axis) {
  using A = Input::GamepadAxis;
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return A::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return A::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return A::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return A::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return A::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return A::RightTrigger;
    default:
      return std::nullopt;
  }
}

std::optional<Input::GamepadButton> ButtonOf(Uint8 button) {
  using B = Input::GamepadButton;
  // Buttons are mapped by place on the pad: A is the bottom one of the four, hence South.
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return B::South;
    case SDL_CONTROLLER_BUTTON_B:
      return B::East;
    case SDL_CONTROLLER_BUTTON_X:
      return B::West;
    case SDL_CONTROLLER_BUTTON_Y:
      return B::North;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return B::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return B::RightShoulder;
    case SDL_CONTROLLER_BUTTON_BACK:
      return B::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return B::Start;
    default:
      return std::nullopt;
  }
}

}  // namespace

SdlInput::~SdlInput() {
  // SDL handles must be closed while SDL is still running, so this object has to go before SDL is
  // shut down.
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  for (SDL_Sensor* s : sensors_) SDL_SensorClose(s);
}

void SdlInput::OpenDevices() {
  if (SDL_WasInit(SDL_INIT_SENSOR)) {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
      if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
      // A sensor sends updates only while it is open, so the handle is kept until the destructor.
      if (SDL_Sensor* s = SDL_SensorOpen(i)) sensors_.push_back(s);
    }
  }
  // Controllers present at start arrive as "added" events as well.
}

void SdlInput::OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // A device index can shift as devices come and go, while the instance id stays with a connected
  // device. Comparing ids keeps a controller from being opened twice if it is announced again.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (SDL_GameController* c : controllers_) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
  }
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) controllers_.push_back(c);
}

bool SdlInput::HandleEvent(const SDL_Event& e, const CanvasViewport& viewport) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is dropped, so holding a key counts as one press. The event is still reported
      // as input.
      if (e.key.repeat == 0) OnKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      OpenController(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      std::erase_if(controllers_, [&](SDL_GameController* c) {
        // For a removal, which is an instance id; for the added event above it is a device index.
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) {
          return false;
        }
        SDL_GameControllerClose(c);
        return true;
      });
      // All controllers write to the same axes and buttons, so both are reset to leave nothing
      // held by the one that went.
      axes_ = {};
      buttons_ = {};
      return true;
    case SDL_CONTROLLERAXISMOTION:
      OnControllerAxis(e.caxis.axis, e.caxis.value);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      OnControllerButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_SENSORUPDATE:
      // SDL reports metres per second squared; dividing by standard gravity gives units of g, so
      // 9.80665 becomes 1.
      accelerometer_ = {e.sensor.data[0] / SDL_STANDARD_GRAVITY,
                        e.sensor.data[1] / SDL_STANDARD_GRAVITY,
                        e.sensor.data[2] / SDL_STANDARD_GRAVITY};
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches come as touches; SDL's mouse copies of them would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        PointerDown(kMousePointerId, {float(e.button.x), float(e.button.y)}, viewport);
      } else {
        PointerUp(kMousePointerId, {float(e.button.x), float(e.button.y)}, viewport);
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        PointerMove(kMousePointerId, {float(e.motion.x), float(e.motion.y)}, viewport);
      }
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window: x = 0.5 in a window 800 wide gives 400, the
      // same units as the mouse.
      const Vector2 p{e.tfinger.x * viewport.WindowWidth(), e.tfinger.y * viewport.WindowHeight()};
      // Only a finger going down may create an id. Motion or lifting of an unknown finger, such as
      // one dropped by ReleaseAll, gives -1 and is ignored.
      const int id = TouchId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) return true;
      if (e.type == SDL_FINGERDOWN) {
        PointerDown(id, p, viewport);
      } else if (e.type == SDL_FINGERMOTION) {
        PointerMove(id, p, viewport);
      } else {
        PointerUp(id, p, viewport);
        // Forgotten once lifted, so if SDL reuses the finger id, the next touch starts as a new
        // pointer.
        touches_.erase(e.tfinger.fingerId);
      }
      return true;
    }
    default:
      return false;
  }
}

void SdlInput::OnKey(SDL_Scancode code, bool down) {
  const auto key = KeyOf(code);
  if (!key) return;
  keys_[Index(*key)] = down;
  // Kept apart from keys_ so that a tap survives: down and up between two frames leave keys_
  // false, yet WasPressed is true for the next frame.
  if (down) pendingPressed_[Index(*key)] = true;
}

void SdlInput::OnControllerAxis(Uint8 axis, Sint16 value) {
  const auto a = AxisOf(axis);
  if (!a) return;
  const bool trigger = *a == GamepadAxis::LeftTrigger || *a == GamepadAxis::RightTrigger;
  // Sticks span -1 to 1 and triggers 0 to 1. A raw 16384 gives about 0.5 on either, and a negative
  // trigger value becomes 0.
  axes_[Index(*a)] = std::clamp(value / kAxisRange, trigger ? 0.0f : -1.0f, 1.0f);
}

void SdlInput::OnControllerButton(Uint8 button, bool down) {
  const auto b = ButtonOf(button);
  if (!b) return;
  buttons_[Index(*b)] = down;
  if (down) pendingButtonPressed_[Index(*b)] = true;
}

int SdlInput::TouchId(SDL_FingerID finger, bool create) {
  if (auto it = touches_.find(finger); it != touches_.end()) return it->second;
  if (!create) return -1;
  // Ids count up from 1, so a touch cannot share the mouse's id 0.
  const int id = nextTouchId_++;
  touches_[finger] = id;
  return id;
}

void SdlInput::PointerDown(int id, Vector2 windowPoint, const CanvasViewport& viewport) {
  const auto point = viewport.ToCanvas(windowPoint);
  if (!point) return;  // on the bars beside the canvas
  // At most one pointer exists per id, so a second down without an up replaces the first.
  std::erase_if(pointers_, [id](const Pointer& p) { return p.Id == id; });
  pointers_.push_back({id, *point});
  pointerEvents_.push_back({id, *point, PointerEvent::Kind::Down});
}

void SdlInput::PointerMove(int id, Vector2 windowPoint, const CanvasViewport& viewport) {
  const auto point = viewport.ToCanvas(windowPoint);
  if (!point) return;  // a drag over the bars stays where it left the canvas
  for (Pointer& p : pointers_) {
    if (p.Id == id) p.Position = *point;
  }
}

void SdlInput::PointerUp(int id, Vector2 windowPoint, const CanvasViewport& viewport) {
  const auto held = std::find_if(pointers_.begin(), pointers_.end(),
                                 [id](const Pointer& p) { return p.Id == id; });
  // A press that began on the bars made no pointer, so its release is ignored, even over the
  // canvas.
  if (held == pointers_.end()) return;
  const auto point = viewport.ToCanvas(windowPoint);
  // Letting go off the canvas has no canvas point: the event takes the last held position and
  // becomes a Cancel, so nothing is clicked. It is queued before the erase because it reads held.
  pointerEvents_.push_back({id, point.value_or(held->Position),
                            point ? PointerEvent::Kind::Up : PointerEvent::Kind::Cancel});
  pointers_.erase(held);
}

void SdlInput::ReleaseAll() {
  keys_ = {};
  axes_ = {};
  buttons_ = {};
  for (const Pointer& p : pointers_) {
    // Cancel rather than Up, so losing focus lifts pressed buttons without clicking them.
    pointerEvents_.push_back({p.Id, p.Position, PointerEvent::Kind::Cancel});
  }
  pointers_.clear();
  touches_.clear();
}

void SdlInput::OnFrameStart(World& world) {
  // Each pending set is published for exactly one frame and then emptied, so a press is not seen
  // again in the next.
  pressedThisFrame_ = pendingPressed_;
  pendingPressed_ = {};
  buttonPressedThisFrame_ = pendingButtonPressed_;
  pendingButtonPressed_ = {};
  // A click may load a scene or open a panel; later events of the same frame see the result.
  std::vector<PointerEvent> events;
  // Swapping empties the queue first, so events added while a click is handled wait for the next
  // frame and cannot disturb this loop.
  events.swap(pointerEvents_);
  for (const PointerEvent& e : events) {
    switch (e.Type) {
      case PointerEvent::Kind::Down:
        clicks_.Press(world, e.Id, e.Position);
        break;
      case PointerEvent::Kind::Up:
        clicks_.Release(world, e.Id, e.Position);
        break;
      case PointerEvent::Kind::Cancel:
        clicks_.Cancel(e.Id);
        break;
    }
  }
}

void SdlInput::OnComponentDestroyed(World& /*world*/, Component& component) {
  // The router holds plain button pointers, so a destroyed component must be dropped before a
  // later release or cancel could use it.
  clicks_.Forget(component);
}

}  // namespace sb
