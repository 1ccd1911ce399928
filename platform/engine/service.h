#pragma once

namespace sb {

class Component;
class GameObject;
class World;

// Base of every platform service a world holds (store, audio, physics, ads SDK, …).
// A service that overrides the frame hooks takes part in the frame, in the order services
// were added.
class Service {
 public:
  virtual ~Service() = default;

  virtual void OnFrameStart(World& /*world*/) {}                // input is gathered here
  virtual void OnFixedStep(World& /*world*/, double /*dt*/) {}  // after FixedUpdate: physics
  virtual void OnAfterUpdate(World& /*world*/) {}      // after Update, before delayed calls
  virtual void OnAfterLateUpdate(World& /*world*/) {}  // tweens
  virtual void OnRender(World& /*world*/) {}
  virtual void OnFrameEnd(World& /*world*/) {}
  // An object is being destroyed (its components' OnDestroy have run); drop what refers to it.
  virtual void OnObjectDestroyed(World& /*world*/, GameObject& /*object*/) {}
  // A component is being destroyed, alone or with its object (after its OnDestroy).
  virtual void OnComponentDestroyed(World& /*world*/, Component& /*component*/) {}
  // Called once, before the world destroys its objects.
  virtual void OnWorldShutdown(World& /*world*/) {}
};

}  // namespace sb
