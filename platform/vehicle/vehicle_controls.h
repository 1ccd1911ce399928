#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/service.h"

namespace sb {

class CarController;
class Component;
class DashboardButton;
class GameObject;
class GearLever;
class HoldWidget;
class Pedal;
class SteerButton;
class SteeringWheel;
class World;

// The vehicle package's input side: gathers keyboard, gamepad, the on-screen controls (held
// through the interface model), the accelerometer and held automation values into the player
// vehicle's throttle, brake and steering at the start of every frame; keeps the mobile control
// mode; and offers the hooks the game adds its reactions to.
//
// The hooks run only while a player vehicle is registered. Handlers belong to a component and
// go when its object is destroyed (or by RemoveHandlers).
class VehicleControls : public Service {
 public:
  enum class ControlMode { TouchButtons = 0, SteeringWheel = 1, Tilt = 2 };
  enum class Axis { Throttle, Brake, Steer };

  // --- the player's vehicle ---------------------------------------------------------------
  void RegisterPlayerVehicle(CarController& car);
  void UnregisterPlayerVehicle(CarController& car);
  CarController* PlayerVehicle() const { return player_; }

  // --- mobile control mode: which widgets steer (the others are hidden) -----------------
  void SetControlMode(World& world, ControlMode mode);
  ControlMode Mode() const { return mode_; }
  // Tilt: the sideways pull (in g) that gives full lock.
  float TiltForFullLock = 0.5f;

  // --- held values (the automation protocol); nullopt lets go ---------------------------
  void HoldInput(Axis axis, std::optional<float> value);
  // Moves the gear lever to `value` as a drag would. False when there is no lever.
  bool MoveGearLever(float value);
  // The gear lever on screen, null when none shows.
  const GearLever* Lever() const { return lever_; }

  // --- one frame's input, for recording and replaying a run ----------------------------
  // What a frame start gathered from every device: the off-screen axes (which count as axis
  // presses), the values handed to the vehicle, and where the lever was moved to, if it was.
  struct Sample {
    float OffScreen[3] = {0, 0, 0};
    float Throttle = 0;
    float Brake = 0;
    float Steer = 0;
    bool Handbrake = false;
    std::optional<float> Lever;
    bool operator==(const Sample&) const = default;
  };
  // The last frame start's sample (all zero while no vehicle is driven).
  const Sample& LastSample() const { return sample_; }
  // The next frame starts take this sample instead of the devices (nullopt: the devices
  // again). The lever is not moved by it: a replay moves the lever itself.
  void PlaySample(std::optional<Sample> sample) { playing_ = std::move(sample); }

  // --- hooks ------------------------------------------------------------------------------
  void AddGearLeverHandler(Component& owner, std::function<void(float value)> handler);
  void AddDashboardHandler(Component& owner, std::function<void(DashboardButton& button)> handler);
  void AddPedalHandler(Component& owner, std::function<void(const std::string& pedalName)> handler);
  void AddPlayerVehicleHandler(Component& owner, std::function<void(CarController& car)> handler);
  // A press of an axis (throttle, brake, or steering to either side) made by anything but an
  // on-screen button, which reports its own clicks: keys, gamepad, the steering wheel, tilt and
  // held values. Holding counts again every kAxisRepeatSeconds, as a held key repeats.
  void AddAxisPressHandler(Component& owner, std::function<void(Axis axis)> handler);
  static constexpr double kAxisRepeatSeconds = 0.4;
  static constexpr float kAxisPressed = 0.5f;
  void RemoveHandlers(const Component& owner);

  // --- called by the widgets --------------------------------------------------------------
  void RegisterWidget(HoldWidget& widget);
  void UnregisterWidget(HoldWidget& widget);
  // Shows or hides a steering widget for the current mode (widgets call it when they wake).
  void ApplyModeTo(HoldWidget& widget) const;
  void RegisterGearLever(GearLever& lever) { lever_ = &lever; }
  void UnregisterGearLever(GearLever& lever);
  void NotifyGearLever(float value);
  void NotifyDashboardButton(DashboardButton& button);
  void NotifyPedalPressed(Pedal& pedal);

  // --- frame hooks ------------------------------------------------------------------------
  void OnFrameStart(World& world) override;
  void OnObjectDestroyed(World& world, GameObject& object) override;

 private:
  template <class F>
  struct Handler {
    const Component* Owner;
    const GameObject* OwnerObject;
    F Call;
  };
  template <class F>
  static void Add(std::vector<Handler<F>>& list, Component& owner, F f);
  template <class F, class... Args>
  void Run(const std::vector<Handler<F>>& list, Args&... args);

  void RoutePointers(World& world);
  void ApplyModeToWidgets(World& world);
  float SteerFromScreen(World& world) const;
  Sample Gather(World& world) const;
  void ReportAxisPresses(World& world, const float (&offScreen)[3]);

  CarController* player_ = nullptr;
  GearLever* lever_ = nullptr;
  ControlMode mode_ = ControlMode::TouchButtons;
  std::optional<float> held_[3];
  // An enabled widget, with what kind it is worked out once, when it registers.
  struct RegisteredWidget {
    HoldWidget* Widget;
    Pedal* AsPedal;
    SteerButton* AsSteerButton;
    SteeringWheel* AsWheel;
  };
  std::vector<RegisteredWidget> widgets_;
  // Pointer id → what its press landed on (nullptr: nothing of ours).
  std::map<int, HoldWidget*> captures_;
  std::map<int, GearLever*> leverDrags_;
  std::vector<Handler<std::function<void(float)>>> leverHandlers_;
  std::vector<Handler<std::function<void(DashboardButton&)>>> dashboardHandlers_;
  std::vector<Handler<std::function<void(const std::string&)>>> pedalHandlers_;
  std::vector<Handler<std::function<void(CarController&)>>> vehicleHandlers_;
  std::vector<Handler<std::function<void(Axis)>>> axisHandlers_;
  double axisHeldFor_[3] = {-1, -1, -1};  // real seconds since the press; < 0 while let go
  Sample sample_;
  std::optional<Sample> playing_;
  std::optional<float> leverMovedTo_;  // since the last frame start's sample
};

}  // namespace sb
