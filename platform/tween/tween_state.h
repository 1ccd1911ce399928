#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace sb {

class Component;
class GameObject;

// What the manager keeps of one tween. Shared by the manager and its handles only.
struct TweenState {
  using Apply = std::function<void(float progress, bool snapping)>;

  std::uint64_t id = 0;
  const void* target = nullptr;
  GameObject* owner = nullptr;
  const Component* component = nullptr;  // the target, when it is a component
  double duration = 0;
  int loops = 1;  // < 0: for ever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  bool snapping = false;
  double elapsed = 0;
  std::uint64_t createdInFrame = 0;
  Apply apply;
  std::function<void()> onComplete;
  bool finished = false;
};

}  // namespace sb
