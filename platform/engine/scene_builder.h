#pragma once

#include <functional>

namespace sb {

class World;

// Creates the objects of one scene. It runs with the lifecycle held back: Awake and OnEnable
// run once the whole scene exists, so components may refer to each other freely.
using SceneBuilder = std::function<void(World&)>;

}  // namespace sb
