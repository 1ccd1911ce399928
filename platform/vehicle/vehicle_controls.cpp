/*
 * Merges the input sources into one throttle, brake and steering sample per frame. OnFrameStart
 * routes the pointers first, so that the widgets already reflect this frame's touches, then
 * gathers the devices or takes the played sample, reports axis presses and writes the values to
 * the player vehicle. Widgets register themselves while enabled, and captures_ ties each pointer
 * to what it first pressed until it is let go. Handlers sit in one list per event, tagged with
 * their owner so that they can be removed with it.
 */
#include "platform/vehicle/vehicle_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_raycaster.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/dashboard_button.h"
#include "platform/vehicle/gear_lever.h"
#include "platform/vehicle/pedal.h"
#include "platform/vehicle/steer_button.h"
#include "platform/vehicle/steering_wheel.h"

namespace sb {
namespace {

constexpr float kStickDeadZone = 0.15f;

// Rescales what lies beyond the dead zone, so the output grows from 0 at its edge instead of
// jumping to 0.15, and still reaches 1 at full deflection: 0.575 gives 0.425 / 0.85 = 0.5.
float DeadZone(float v) {
  const float a = std::fabs(v);
  if (a <= kStickDeadZone) return 0;
  return std::copysign((a - kStickDeadZone) / (1 - kStickDeadZone), v);
}

// A NaN added to the steering sum would survive std::clamp and reach the vehicle, so a non-finite
// reading counts as 0.
float Finite(float v) {
  return std::isfinite(v) ? v : 0.0f;
}

}  // namespace

// --- the player's vehicle -------------------------------------------------------------------

void VehicleControls::RegisterPlayerVehicle(CarController& car) {
  player_ = &car;
  Run(vehicleHandlers_, car);
}

void VehicleControls::UnregisterPlayerVehicle(CarController& car) {
  // A car that leaves after another has registered must not clear the newer one.
  if (player_ == &car) player_ = nullptr;
}

// --- mode -------------------------------------------------------------------------------------

void VehicleControls::SetControlMode(World& world, ControlMode mode) {
  mode_ = mode;
  ApplyModeToWidgets(world);
}

// Widgets that match neither cast, such as pedals, keep their active state in every mode.
void VehicleControls::ApplyModeTo(HoldWidget& widget) const {
  if (dynamic_cast<SteerButton*>(&widget)) {
    widget.Object().SetActive(mode_ == ControlMode::TouchButtons);
  } else if (dynamic_cast<SteeringWheel*>(&widget)) {
    widget.Object().SetActive(mode_ == ControlMode::SteeringWheel);
  }
}

void VehicleControls::ApplyModeToWidgets(World& world) {
  // Walks the object trees rather than widgets_, because hidden widgets have unregistered
  // themselves and could not be found there to be shown again.
  for (const auto* roots : {&world.SceneRoots(), &world.PersistentRoots()}) {
    for (const auto& root : *roots) {
      for (HoldWidget* w : root->GetComponentsInChildren<HoldWidget>(true)) ApplyModeTo(*w);
    }
  }
}

// --- held values --------------------------------------------------------------------------------

void VehicleControls::HoldInput(Axis axis, std::optional<float> value) {
  // A non-finite value becomes a held 0, not a release. The range is not limited here, as Gather
  // clamps the combined result.
  if (value) value = Finite(*value);
  held_[static_cast<int>(axis)] = value;
}

bool VehicleControls::MoveGearLever(float value) {
  if (!lever_ || !lever_->Lever()) return false;
  lever_->Lever()->SetValue(value);
  // Read back from the slider, so the sample records where the lever ended up rather than what was
  // asked for.
  leverMovedTo_ = lever_->Lever()->Value();
  return true;
}

// --- hooks ------------------------------------------------------------------------------------

template <class F>
void VehicleControls::Add(std::vector<Handler<F>>& list, Component& owner, F f) {
  // The object's address is stored beside the component's, so OnObjectDestroyed can match a
  // handler without touching its owner.
  list.push_back({&owner, &owner.Object(), std::move(f)});
}

template <class F, class... Args>
void VehicleControls::Run(const std::vector<Handler<F>>& list, Args&... args) {
  // A handler may add or remove handlers.
  const auto copy = list;
  // Handlers added during this pass wait for the next event. Empty functions are skipped, since
  // calling an empty std::function throws.
  for (const auto& h : copy) {
    if (h.Call) h.Call(args...);
  }
}

void VehicleControls::AddGearLeverHandler(Component& owner, std::function<void(float)> handler) {
  Add(leverHandlers_, owner, std::move(handler));
}
void VehicleControls::AddDashboardHandler(Component& owner,
                                          std::function<void(DashboardButton&)> handler) {
  Add(dashboardHandlers_, owner, std::move(handler));
}
void VehicleControls::AddPedalHandler(Component& owner,
                                      std::function<void(const std::string&)> handler) {
  Add(pedalHandlers_, owner, std::move(handler));
}
void VehicleControls::AddPlayerVehicleHandler(Component& owner,
                                              std::function<void(CarController&)> handler) {
  Add(vehicleHandlers_, owner, std::move(handler));
}

void VehicleControls::AddAxisPressHandler(Component& owner, std::function<void(Axis)> handler) {
  Add(axisHandlers_, owner, std::move(handler));
}

void VehicleControls::RemoveHandlers(const Component& owner) {
  auto mine = [&](const auto& h) { return h.Owner == &owner; };
  std::erase_if(leverHandlers_, mine);
  std::erase_if(dashboardHandlers_, mine);
  std::erase_if(pedalHandlers_, mine);
  std::erase_if(vehicleHandlers_, mine);
  std::erase_if(axisHandlers_, mine);
}

void VehicleControls::NotifyGearLever(float value) {
  if (player_) Run(leverHandlers_, value);
}

void VehicleControls::NotifyDashboardButton(DashboardButton& button) {
  if (player_) Run(dashboardHandlers_, button);
}

void VehicleControls::NotifyPedalPressed(Pedal& pedal) {
  if (!player_) return;
  // The name is copied before the handlers run, so all of them see the same text even if one
  // renames the pedal.
  const std::string name = pedal.Object().Name();
  Run(pedalHandlers_, name);
}

// --- widgets ------------------------------------------------------------------------------------

void VehicleControls::RegisterWidget(HoldWidget& widget) {
  // A widget listed twice would be summed twice: a wheel turned to 0.5 would steer at full lock.
  if (std::any_of(widgets_.begin(), widgets_.end(),
                  [&](const RegisteredWidget& r) { return r.Widget == &widget; }))
    return;
  widgets_.push_back({&widget, dynamic_cast<Pedal*>(&widget), dynamic_cast<SteerButton*>(&widget),
                      dynamic_cast<SteeringWheel*>(&widget)});
}

void VehicleControls::UnregisterWidget(HoldWidget& widget) {
  std::erase_if(widgets_, [&](const RegisteredWidget& r) { return r.Widget == &widget; });
  for (auto& [id, w] : captures_) {
    // The entry is emptied, not erased. Without it the finger, still down, would count as a new
    // press on whatever is now beneath it.
    if (w == &widget) w = nullptr;
  }
}

void VehicleControls::UnregisterGearLever(GearLever& lever) {
  if (lever_ == &lever) lever_ = nullptr;
  for (auto it = leverDrags_.begin(); it != leverDrags_.end();) {
    it = it->second == &lever ? leverDrags_.erase(it) : std::next(it);
  }
}

void VehicleControls::OnObjectDestroyed(World& /*world*/, GameObject& object) {
  auto mine = [&](const auto& h) { return h.OwnerObject == &object; };
  std::erase_if(leverHandlers_, mine);
  std::erase_if(dashboardHandlers_, mine);
  std::erase_if(pedalHandlers_, mine);
  std::erase_if(vehicleHandlers_, mine);
  std::erase_if(axisHandlers_, mine);
}

// --- the frame
// ------------------------------------------------------------------------------------

void VehicleControls::RoutePointers(World& world) {
  const Input* input = world.Services().Get<Input>();
  // With no input service the list is empty, so every captured pointer counts as let go and its
  // widget is released.
  const std::vector<Input::Pointer> pointers =
      input ? input->Pointers() : std::vector<Input::Pointer>{};
  // Pointers let go.
  for (auto it = captures_.begin(); it != captures_.end();) {
    const bool down = std::any_of(pointers.begin(), pointers.end(),
                                  [&](const auto& p) { return p.Id == it->first; });
    if (down) {
      ++it;
      continue;
    }
    if (it->second) it->second->Release();
    leverDrags_.erase(it->first);
    it = captures_.erase(it);
  }
  const UiRaycaster raycaster(world);
  for (const Input::Pointer& p : pointers) {
    // A pointer stays with what it first pressed, even after sliding off it, so a drag that leaves
    // the wheel keeps turning it.
    auto found = captures_.find(p.Id);
    if (found != captures_.end()) {
      if (found->second) found->second->Drag(p.Position);
      if (auto lever = leverDrags_.find(p.Id);
          lever != leverDrags_.end() && lever->second->Lever()) {
        lever->second->Lever()->SetValueFromPoint(p.Position);
      }
      continue;
    }
    // A new press: what is under it?
    HoldWidget* widget = nullptr;
    if (GameObject* hit = raycaster.Raycast(p.Position)) {
      widget = hit->GetComponentInParent<HoldWidget>();
      if (widget && !widget->IsActiveAndEnabled()) widget = nullptr;
      GearLever* lever = hit->GetComponentInParent<GearLever>();
      if (lever && lever->IsActiveAndEnabled() && lever->Lever()) {
        leverDrags_[p.Id] = lever;
        lever->Lever()->SetValueFromPoint(p.Position);
        leverMovedTo_ = lever->Lever()->Value();
      }
    }
    // Stored even when null, so a finger that landed on nothing does not press a widget it later
    // slides onto.
    captures_[p.Id] = widget;
    if (widget) widget->Press(p.Position);
  }
}

// The steer buttons are left out: they are buttons and report their own clicks.
float VehicleControls::SteerFromScreen(World& world) const {
  float steer = 0;
  switch (mode_) {
    case ControlMode::TouchButtons:
      break;
    case ControlMode::SteeringWheel:
      for (const RegisteredWidget& w : widgets_) {
        if (w.AsWheel) steer += w.AsWheel->Value();
      }
      break;
    case ControlMode::Tilt:
      // The check keeps a zero setting from dividing. With 0.5 for full lock, a pull of 0.25
      // steers at 0.5; stronger pulls pass 1 and are clamped in Gather.
      if (const Input* input = world.Services().Get<Input>(); input && TiltForFullLock > 0) {
        steer += Finite(input->Accelerometer().x) / TiltForFullLock;
      }
      break;
  }
  return steer;
}

// An axis reports when it reaches kAxisPressed, then repeats while held. The sign is ignored, so a
// swing from left to right counts as a new press only if a frame in between falls below the
// threshold.
void VehicleControls::ReportAxisPresses(World& world, const float (&offScreen)[3]) {
  const double dt = world.GetTime().UnscaledDeltaTime();
  for (int i = 0; i < 3; ++i) {
    double& heldFor = axisHeldFor_[i];
    if (std::fabs(offScreen[i]) < kAxisPressed) {
      heldFor = -1;
      continue;
    }
    bool press = heldFor < 0;
    heldFor = press ? 0 : heldFor + dt;
    if (heldFor >= kAxisRepeatSeconds) {
      // The remainder is carried over to keep the repeat rate steady. With frames of 0.25 s the
      // timer runs 0, 0.25, 0.5, reports on the third and goes on from 0.1.
      heldFor -= kAxisRepeatSeconds;
      press = true;
    }
    if (press) {
      Axis axis = static_cast<Axis>(i);
      Run(axisHandlers_, axis);
    }
  }
}

void VehicleControls::OnFrameStart(World& world) {
  RoutePointers(world);
  if (!player_) {
    sample_ = {};
    leverMovedTo_.reset();
    return;
  }
  Sample sample = playing_ ? *playing_ : Gather(world);
  // A played sample keeps its own recorded Lever; only a live one takes the move noted since the
  // last frame start.
  if (!playing_) sample.Lever = leverMovedTo_;
  leverMovedTo_.reset();
  ReportAxisPresses(world, sample.OffScreen);
  player_->Throttle = sample.Throttle;
  player_->Brake = sample.Brake;
  player_->Steer = sample.Steer;
  player_->Handbrake = sample.Handbrake;
  sample_ = sample;
}

VehicleControls::Sample VehicleControls::Gather(World& world) const {
  const Input* input = world.Services().Get<Input>();
  // Throttle and brake take the strongest source, while steering adds its sources up, so left and
  // right held together cancel out.
  float throttle = 0, brake = 0, steer = SteerFromScreen(world);
  bool handbrake = false;
  if (input) {
    using K = Input::Key;
    using A = Input::GamepadAxis;
    if (input->GetKey(K::Up) || input->GetKey(K::W)) throttle = 1;
    if (input->GetKey(K::Down) || input->GetKey(K::S)) brake = 1;
    steer += (input->GetKey(K::Right) || input->GetKey(K::D) ? 1.0f : 0.0f) -
             (input->GetKey(K::Left) || input->GetKey(K::A) ? 1.0f : 0.0f);
    throttle = std::max(throttle, Finite(input->GetAxis(A::RightTrigger)));
    brake = std::max(brake, Finite(input->GetAxis(A::LeftTrigger)));
    steer += DeadZone(Finite(input->GetAxis(A::LeftX)));
    handbrake = input->GetKey(K::Space) || input->GetButton(Input::GamepadButton::South);
  }
  if (held_[0]) throttle = std::max(throttle, *held_[0]);
  if (held_[1]) brake = std::max(brake, *held_[1]);
  if (held_[2]) steer += *held_[2];
  Sample sample;
  // Copied before the pedals and steer buttons are added, since those report their own clicks: a
  // finger on the accelerator makes Throttle 1 but leaves this at 0. The indices follow the order
  // of Axis, which ReportAxisPresses casts back to.
  sample.OffScreen[0] = throttle;
  sample.OffScreen[1] = brake;
  sample.OffScreen[2] = steer;
  for (const RegisteredWidget& w : widgets_) {
    if (w.AsPedal) {
      float& target = w.AsPedal->PedalKind == Pedal::Kind::Accelerator ? throttle : brake;
      target = std::max(target, w.AsPedal->Amount());
    } else if (w.AsSteerButton && mode_ == ControlMode::TouchButtons) {
      steer += w.AsSteerButton->Value();
    }
  }
  // Sums can pass full lock: the right key with the wheel at 0.5 gives 1.5, which becomes 1.
  sample.Throttle = std::clamp(throttle, 0.0f, 1.0f);
  sample.Brake = std::clamp(brake, 0.0f, 1.0f);
  sample.Steer = std::clamp(steer, -1.0f, 1.0f);
  sample.Handbrake = handbrake;
  return sample;
}

}  // namespace sb
