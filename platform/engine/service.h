#pragma once

#include <cstddef>
#include <cstdint>

namespace sb {

class Component;
class GameObject;
class World;

// The calls a world makes on its services, each to the services taking part in it.
enum class ServiceHook : std::uint8_t {
  FrameStart,
  FixedStep,
  AfterUpdate,
  AfterLateUpdate,
  Render,
  FrameEnd,
  ObjectDestroyed,
  ComponentDestroyed,
};
inline constexpr std::size_t kServiceHookCount = 8;

// Base of every platform service a world holds (store, audio, physics, ads SDK, …).
// A service that overrides the frame hooks takes part in the frame, in the order services
// were added. A hook a service does not override is called once, by the empty default here,
// which takes the service off that hook's list for good (ServiceRegistry::Drop), so a frame
// calls only the services that do something in it.
class Service {
 public:
  virtual ~Service() = default;

  virtual void OnFrameStart(World& world);            // input is gathered here
  virtual void OnFixedStep(World& world, double dt);  // after FixedUpdate: physics
  virtual void OnAfterUpdate(World& world);           // after Update, before delayed calls
  virtual void OnAfterLateUpdate(World& world);       // tweens
  virtual void OnRender(World& world);
  virtual void OnFrameEnd(World& world);
  // An object is being destroyed (its components' OnDestroy have run); drop what refers to it.
  virtual void OnObjectDestroyed(World& world, GameObject& object);
  // A component is being destroyed, alone or with its object (after its OnDestroy).
  virtual void OnComponentDestroyed(World& world, Component& component);
  // Called once, before the world destroys its objects.
  virtual void OnWorldShutdown(World& /*world*/) {}

 private:
  // Takes this service off `hook`'s list; once only, as a wrapper may go on calling a default.
  void Decline(World& world, ServiceHook hook);

  std::uint8_t declined_ = 0;  // a bit per hook
};

}  // namespace sb
