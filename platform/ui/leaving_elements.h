#pragma once

#include <vector>

#include "platform/engine/service.h"

namespace sb {

class Component;
class GameObject;
class PopIn;
class World;

// Elements just hidden that are still drawn while they animate out. The game sees them hidden
// at once (presses pass through them, the automation protocol reports them inactive, their
// components are disabled): only the painter draws them, fading and shrinking, until their
// `PopIn` has finished leaving. Made for the world on first use.
class LeavingElements : public Service {
 public:
  static LeavingElements& Of(World& world);

  // `root` is the object that was switched off; `animation` the PopIn below it that leaves.
  void Add(const GameObject& root, const PopIn& animation);
  void Remove(const PopIn& animation);
  // The leaving animation of a switched-off object, or nullptr when it is simply gone.
  const PopIn* LeavingAt(const GameObject& root) const;
  bool Empty() const { return entries_.empty(); }

  void OnObjectDestroyed(World& world, GameObject& object) override;
  void OnComponentDestroyed(World& world, Component& component) override;

 private:
  struct Entry {
    const GameObject* Root;
    const PopIn* Animation;
  };
  std::vector<Entry> entries_;
};

}  // namespace sb
