#pragma once

namespace sb {

class World;

// The second scene of the build list: the logo that fills while the game gets ready.
class LoadingScene {
 public:
  static void Build(World& world);
};

}  // namespace sb
