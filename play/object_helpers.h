#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/ui/text.h"

namespace sb {

// Scene references wired in by the scene builders may be missing; these treat a missing
// object or an index outside the list as "nothing to do".

inline void SetActive(GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

inline void SetText(Text* text, std::string value) {
  if (text) text->SetText(std::move(value));
}

template <class T>
T* At(const std::vector<T*>& items, int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
  return items[static_cast<std::size_t>(index)];
}

inline void SetAnimatorBool(GameObject* object, std::string_view name, bool value) {
  if (!object) return;
  if (Animator* animator = object->GetComponent<Animator>()) animator->SetBool(name, value);
}

}  // namespace sb
