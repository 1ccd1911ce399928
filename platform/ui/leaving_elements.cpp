/*
 * Keeps one list per world of raw pointer pairs, a switched-off root and the animation leaving
 * under it, purged when either object or the animation is destroyed so that no entry dangles.
 */
#include "platform/ui/leaving_elements.h"

#include <algorithm>
#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/pop_in.h"

namespace sb {

LeavingElements& LeavingElements::Of(World& world) {
  if (auto* leaving = world.Services().Get<LeavingElements>()) return *leaving;
  return world.Services().Add<LeavingElements>(std::make_unique<LeavingElements>());
}

void LeavingElements::Add(const GameObject& root, const PopIn& animation) {
  // Dropping any old entry first keeps at most one per animation, so adding again replaces its
  // root.
  Remove(animation);
  entries_.push_back({&root, &animation});
}

void LeavingElements::Remove(const PopIn& animation) {
  std::erase_if(entries_, [&](const Entry& e) { return e.Animation == &animation; });
}

const PopIn* LeavingElements::LeavingAt(const GameObject& root) const {
  // Several animations may share a root; the earliest added is returned.
  for (const Entry& e : entries_) {
    if (e.Root == &root) return e.Animation;
  }
  return nullptr;
}

void LeavingElements::OnObjectDestroyed(World& /*world*/, GameObject& object) {
  std::erase_if(entries_, [&](const Entry& e) {
    // The animation may sit on a child of the root, so its own object is checked as well.
    return e.Root == &object || &e.Animation->Object() == &object;
  });
}

void LeavingElements::OnComponentDestroyed(World& /*world*/, Component& component) {
  std::erase_if(entries_, [&](const Entry& e) { return e.Animation == &component; });
}

}  // namespace sb
