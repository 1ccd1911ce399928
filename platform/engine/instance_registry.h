#pragma once

#include <unordered_map>

#include "platform/engine/type_key.h"

namespace sb {

// The recorded `Instance` of each singleton component (the persistent managers, and the scene
// components that publish themselves while their scene is loaded). It lives in the world, so a
// new world starts with none recorded.
class InstanceRegistry {
 public:
  template <class T>
  T* Get() const {
    auto it = map_.find(TypeKeyOf<T>());
    return it == map_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T>
  void Set(T* instance) {
    map_[TypeKeyOf<T>()] = instance;
  }
  // Forgets `instance` only if it is the recorded one.
  template <class T>
  void Clear(const T* instance) {
    auto it = map_.find(TypeKeyOf<T>());
    if (it != map_.end() && it->second == instance) map_.erase(it);
  }
  void ClearAll() { map_.clear(); }

 private:
  std::unordered_map<TypeKey, void*> map_;
};

}  // namespace sb
