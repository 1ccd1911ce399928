#pragma once

#include <initializer_list>
#include <string>

#include "platform/engine/game_object.h"
#include "play/object_helpers.h"

// The menu's own null-safe helpers on top of the shared ones; a missing object or an index
// outside the list is "nothing to do". Shared by the main menu's source files.
namespace sb::menu_helpers {

// The null-safe setters every scene's logic shares.
using sb::At;
using sb::SetActive;
using sb::SetText;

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
