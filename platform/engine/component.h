#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/coroutine.h"
#include "platform/engine/type_key.h"

namespace sb {

class Collider;
class GameObject;
class Transform;
class World;

// Behaviour attached to a scene object. Lifecycle, in the order the game's rules rely on:
// Awake (first time the object is active) → OnEnable (each time it becomes enabled and active)
// → Start (before its first Update) → FixedUpdate / Update / LateUpdate → OnDisable → OnDestroy.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& Object() const { return *object_; }
  Transform& GetTransform() const;
  World& GetWorld() const;

  // The component's own switch, separate from its object's active flag.
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy: it receives updates.
  bool IsActiveAndEnabled() const { return live_; }

  // Delayed and repeating calls, by name, counted in game time. They survive the object's
  // deactivation and end when the component is destroyed.
  void Invoke(std::string name, double delay, std::function<void()> call);
  void InvokeRepeating(std::string name, double delay, double interval, std::function<void()> call);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Timed sequences. They run until done, stopped, or the object is deactivated or destroyed.
  // Starting one on an inactive object does nothing and returns an empty handle.
  CoroutineHandle StartCoroutine(Coroutine sequence);
  void StopCoroutine(CoroutineHandle handle);
  void StopAllCoroutines();

 protected:
  friend class GameObject;
  friend class World;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 public:
  // Trigger-volume callbacks, delivered after each physics step.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

 private:
  // The frame hooks. Their empty defaults are private so that no override can call them:
  // running one tells the world that this component lacks the hook, and the world stops
  // calling it.
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();

  GameObject* object_ = nullptr;
  TypeKey typeKey_ = nullptr;  // of the class it was made as (GameObject::AddComponent)
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run and OnDisable has not
  bool destroyed_ = false;
  bool destroyQueued_ = false;  // World::Destroy was asked; it happens at the end of the frame
  bool listed_ = false;         // in the world's hook lists: live, started, not destroyed
  std::uint8_t hooks_ = 0b111;  // hooks it may have, one bit per World::FrameHook
  std::uint64_t order_ = 0;     // when it was added; updates run in this order
};

}  // namespace sb
