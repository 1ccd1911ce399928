#pragma once

#include <string_view>

namespace sb {

class GameObject;
class World;

// Finds objects by automation path: names joined by "/", the first matching an object at any
// depth, each further name a direct child of the previous one. The loaded scene is searched
// before the persistent objects, depth first in child order, inactive objects included.
class ObjectPath {
 public:
  static GameObject* Find(const World& world, std::string_view path);
};

}  // namespace sb
