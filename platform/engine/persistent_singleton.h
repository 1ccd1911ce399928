#pragma once

#include <string>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace sb {

// The rule shared by the managers that outlive scene loads: the first one is recorded in the
// world's instances and kept across loads; a later copy (a scene that brings its own) removes
// its own object. `T` is the manager's component type.
template <class T>
class PersistentSingleton {
 public:
  // The recorded one; else the one in the loaded scenes, recorded and kept from now on; else
  // null.
  static T* Find(World& world) {
    if (T* recorded = world.Instances().Get<T>()) return recorded;
    T* found = world.FindObjectOfType<T>();
    if (!found) return nullptr;
    Keep(world, *found);
    return found;
  }

  // The recorded one, else a new one on an object of its own. Recorded at once: inside a scene
  // build Awake is held back, and a second call in the same build must not make a second one.
  static T* Create(World& world, std::string objectName) {
    if (T* recorded = world.Instances().Get<T>()) return recorded;
    T& created = world.CreateObject(std::move(objectName)).AddComponent<T>();
    Keep(world, created);
    return &created;
  }

  // For Awake. True when `self` is the one (recorded and kept from now on); false when another
  // one is recorded, and then `self`'s object is already on its way out.
  static bool Claim(T& self) {
    World& world = self.GetWorld();
    if (T* recorded = world.Instances().Get<T>(); recorded && recorded != &self) {
      world.Destroy(self.Object());
      return false;
    }
    Keep(world, self);
    return true;
  }

 private:
  static void Keep(World& world, T& instance) {
    world.Instances().Set(&instance);
    world.DontDestroyOnLoad(instance.Object());
  }
};

}  // namespace sb
