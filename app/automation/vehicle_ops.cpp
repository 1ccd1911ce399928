/*
 * Controls and inspects the player's bus on request: holds its inputs, moves it to another object
 * and reports its state. Teleport and Bus go through ActiveBus and need a vehicle that is present
 * and enabled; Input talks to the controls directly and does not ask for one.
 */
#include <optional>

#include "app/automation/automation_error.h"
#include "app/automation/automation_server.h"
#include "app/automation/object_path.h"
#include "app/automation/op_catalog.h"
#include "app/automation/reported_value.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_controls.h"

namespace sb {
namespace {

VehicleControls& Controls(AutomationContext& context) {
  return context.RequireService<VehicleControls>("vehicle controls");
}

// Looks the bus up for each request, so a change of vehicle in between is picked up. A vehicle
// that is present but disabled counts as none.
CarController& ActiveBus(AutomationContext& context) {
  CarController* car = Controls(context).PlayerVehicle();
  if (!car || !car->IsActiveAndEnabled()) throw AutomationError("no bus is active");
  return *car;
}

// An absent field gives nullopt, which keeps "leave this input alone" apart from an explicit 0.
// Both bounds are allowed: a steer of -1 passes, -1.01 throws. The message prints the bounds as
// whole numbers, so a fractional bound would show up truncated.
std::optional<float> InRange(const AutomationRequest& request, const char* field, double lo,
                             double hi) {
  const auto value = request.OptionalNumber(field);
  if (!value) return std::nullopt;
  if (*value < lo || *value > hi) {
    throw AutomationError("field \"" + std::string(field) + "\" must be a number from " +
                          std::to_string(static_cast<int>(lo)) + " to " +
                          std::to_string(static_cast<int>(hi)));
  }
  return static_cast<float>(*value);
}

AutomationReply Input(AutomationContext& context, const AutomationRequest& request) {
  // Everything is checked before anything is held.
  const auto throttle = InRange(request, "throttle", 0, 1);
  const auto brake = InRange(request, "brake", 0, 1);
  const auto steer = InRange(request, "steer", -1, 1);
  const auto lever = InRange(request, "lever", 0, 1);
  // Tests presence, not value: a throttle of 0 counts as given.
  if (!throttle && !brake && !steer && !lever) {
    throw AutomationError("give at least one of \"throttle\", \"brake\", \"steer\", \"lever\"");
  }
  VehicleControls& controls = Controls(context);
  // The lever goes first because it is the step that can be refused; after the holds, a refusal
  // would leave inputs held by a request that reported an error.
  if (lever && !controls.MoveGearLever(*lever)) throw AutomationError("no gear lever in the scene");
  // An axis that was not given gets no call, so a request with only "steer" sends no new throttle
  // or brake value.
  if (throttle) controls.HoldInput(VehicleControls::Axis::Throttle, *throttle);
  if (brake) controls.HoldInput(VehicleControls::Axis::Brake, *brake);
  if (steer) controls.HoldInput(VehicleControls::Axis::Steer, *steer);
  return AutomationReply::Success();
}

AutomationReply Teleport(AutomationContext& context, const AutomationRequest& request) {
  const std::string path = request.RequireString("path");
  // The target is resolved before the bus, so a wrong path is reported even when no bus is active.
  GameObject* target = ObjectPath::Find(context.GetWorld(), path);
  if (!target) throw AutomationError("no object at path \"" + path + "\"");
  CarController& bus = ActiveBus(context);
  const Transform& to = target->GetTransform();
  bus.GetTransform().SetPositionAndRotation(to.Position(), to.Rotation());
  // Without this the bus would carry its old speed and spin into the new place.
  if (auto* rb = bus.Object().GetComponent<Rigidbody>()) {
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
  }
  return AutomationReply::Success({{"position", ReportedValue::Of(bus.GetTransform().Position())}});
}

AutomationReply Bus(AutomationContext& context, const AutomationRequest&) {
  CarController& bus = ActiveBus(context);
  // A bus without a Rigidbody is still reported, with "kinematic" false.
  const auto* rb = bus.Object().GetComponent<Rigidbody>();
  return AutomationReply::Success({{"path", bus.Object().Path()},
                                   {"position", ReportedValue::Of(bus.GetTransform().Position())},
                                   {"forward", ReportedValue::Of(bus.GetTransform().Forward())},
                                   {"speed", ReportedValue::Of(bus.Speed())},
                                   {"gear", bus.CurrentGear()},
                                   {"engineRunning", bus.EngineRunning()},
                                   {"kinematic", rb && rb->IsKinematic}});
}

}  // namespace

void RegisterVehicleOps(AutomationServer& server) {
  server.Register("input", Input);
  server.Register("teleport", Teleport);
  server.Register("bus", Bus);
}

}  // namespace sb
