/*
 * Turns an inherited hook into a one-time call: each default only passes its own hook to Decline,
 * which notes it in the service and has the world's registry drop the service from that list.
 */
#include "platform/engine/service.h"

#include "platform/engine/world.h"

namespace sb {

void Service::Decline(World& world, ServiceHook hook) {
  // Render is 4, so its bit is 16; the eight hooks just fill the byte.
  const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(hook));
  if (declined_ & bit) return;
  declined_ = static_cast<std::uint8_t>(declined_ | bit);
  world.Services().Drop(*this, hook);
}

void Service::OnFrameStart(World& world) {
  Decline(world, ServiceHook::FrameStart);
}
void Service::OnFixedStep(World& world, double /*dt*/) {
  Decline(world, ServiceHook::FixedStep);
}
void Service::OnAfterUpdate(World& world) {
  Decline(world, ServiceHook::AfterUpdate);
}
void Service::OnAfterLateUpdate(World& world) {
  Decline(world, ServiceHook::AfterLateUpdate);
}
void Service::OnRender(World& world) {
  Decline(world, ServiceHook::Render);
}
void Service::OnFrameEnd(World& world) {
  Decline(world, ServiceHook::FrameEnd);
}
void Service::OnObjectDestroyed(World& world, GameObject& /*object*/) {
  Decline(world, ServiceHook::ObjectDestroyed);
}
void Service::OnComponentDestroyed(World& world, Component& /*component*/) {
  Decline(world, ServiceHook::ComponentDestroyed);
}

}  // namespace sb
