/*
 * Passes each setting to the manager's record of the tween, looked up by id on every call. An
 * empty handle, or one whose tween has finished, finds no record and changes nothing. Setters
 * return the handle itself, so calls chain either way.
 */
#include "platform/tween/tween.h"

#include "platform/tween/tween_manager.h"
#include "platform/tween/tween_state.h"

namespace sb {

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto* s = manager_ ? manager_->Find(id_) : nullptr) {
    s->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
    s->loopType = type;
  }
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  if (auto* s = manager_ ? manager_->Find(id_) : nullptr) s->unscaled = unscaled;
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto* s = manager_ ? manager_->Find(id_) : nullptr) s->ease = ease;
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  if (auto* s = manager_ ? manager_->Find(id_) : nullptr) s->snapping = snapping;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> call) {
  // Replaces an earlier callback; if the tween has already ended, the call is dropped unused.
  if (auto* s = manager_ ? manager_->Find(id_) : nullptr) s->onComplete = std::move(call);
  return *this;
}

void Tween::Kill(bool complete) {
  if (manager_) manager_->KillOne(id_, complete);
}

bool Tween::IsActive() const {
  return manager_ && manager_->Find(id_) != nullptr;
}

}  // namespace sb
