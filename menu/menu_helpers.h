#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/text.h"

// Scene references wired in by the menu's builder may be missing; these treat a missing object
// or an index outside the list as "nothing to do". Shared by the main menu's source files.
namespace sb::menu_helpers {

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

inline GameObject* ChildOf(GameObject* object, const char* name) {
  return object ? object->FindChild(name) : nullptr;
}

// Of a set of highlights, exactly the chosen one shows.
inline void ShowOnly(std::initializer_list<GameObject*> glows, GameObject* chosen) {
  for (GameObject* glow : glows) SetActive(glow, glow == chosen);
}

// The countdown labels read "… 05", "… 04" and so on.
inline std::string Countdown(const char* prefix, int seconds) {
  return std::string(prefix) + "0" + std::to_string(seconds);
}

}  // namespace sb::menu_helpers
