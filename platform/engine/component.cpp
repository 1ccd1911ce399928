/*
 * Passes a component's requests on to its world, which it reaches through the object it is
 * attached to. That link is set only after construction, so these methods must not be called from
 * a component's constructor. Delayed calls and sequences are registered with the component as
 * their owner, which is how the cancel and stop methods find them again.
 */
#include "platform/engine/component.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace sb {

Transform& Component::GetTransform() const {
  return object_->GetTransform();
}
World& Component::GetWorld() const {
  return object_->GetWorld();
}

void Component::FixedUpdate() {
  GetWorld().DropHook(*this, World::kFixedUpdateHook);
}
void Component::Update() {
  GetWorld().DropHook(*this, World::kUpdateHook);
}
void Component::LateUpdate() {
  GetWorld().DropHook(*this, World::kLateUpdateHook);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  GetWorld().OnEnabledChanged(*this);
}

void Component::Invoke(std::string name, double delay, std::function<void()> call) {
  if (destroyed_) return;
  GetWorld().Invokes().Add(*this, std::move(name), delay, -1, std::move(call));
}

void Component::InvokeRepeating(std::string name, double delay, double interval,
                                std::function<void()> call) {
  if (destroyed_) return;
  // Invoke passes -1 for a call without repeats, so a negative interval is raised to 0 here to
  // keep the two apart.
  GetWorld().Invokes().Add(*this, std::move(name), delay, interval < 0 ? 0 : interval,
                           std::move(call));
}

void Component::CancelInvoke(std::string_view name) {
  GetWorld().Invokes().Cancel(*this, name);
}
void Component::CancelInvoke() {
  GetWorld().Invokes().CancelAll(*this);
}
bool Component::IsInvoking(std::string_view name) const {
  return GetWorld().Invokes().IsInvoking(*this, name);
}

CoroutineHandle Component::StartCoroutine(Coroutine sequence) {
  // Only the object's active state counts: a disabled component on an active object may still
  // start a sequence.
  if (destroyed_ || !object_->ActiveInHierarchy()) {
    Log::Warning("a sequence cannot start on the inactive object \"" + object_->Name() + "\"");
    return {};
  }
  return GetWorld().Coroutines().Start(*this, std::move(sequence));
}

void Component::StopCoroutine(CoroutineHandle handle) {
  if (handle) GetWorld().Coroutines().Stop(handle);
}
void Component::StopAllCoroutines() {
  GetWorld().Coroutines().StopAll(*this);
}

}  // namespace sb
