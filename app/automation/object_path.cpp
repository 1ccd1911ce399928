/*
 * Resolves a path in two steps: Find splits off the first name, and FindIn tries it on each
 * object, parent before children, leaving the remainder to FindChild.
 */
#include "app/automation/object_path.h"

#include <memory>
#include <vector>

#include "platform/engine/world.h"

namespace sb {
namespace {

GameObject* FindIn(const std::vector<std::unique_ptr<GameObject>>& objects, std::string_view first,
                   std::string_view rest) {
  for (const auto& o : objects) {
    if (o->IsDestroyRequested()) continue;
    if (o->Name() == first) {
      GameObject* hit = rest.empty() ? o.get() : o->FindChild(rest);
      // An object queued for destruction is as good as gone.
      if (hit && !hit->IsDestroyRequested()) return hit;
    }
    // A matching first name whose remainder fails does not end the search: for "A/B", an A without
    // a B is passed over and a nested or later A is still tried.
    if (GameObject* hit = FindIn(o->Children(), first, rest)) return hit;
  }
  return nullptr;
}

}  // namespace

GameObject* ObjectPath::Find(const World& world, std::string_view path) {
  if (path.empty()) return nullptr;
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  // Rejects "/B" and "A/"; the latter would otherwise resolve like plain "A", as an empty rest
  // means no further names.
  if (first.empty() || (slash != std::string_view::npos && rest.empty())) return nullptr;
  if (GameObject* hit = FindIn(world.SceneRoots(), first, rest)) return hit;
  return FindIn(world.PersistentRoots(), first, rest);
}

}  // namespace sb
