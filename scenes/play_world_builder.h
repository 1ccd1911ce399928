#pragma once

namespace sb {

class PlayContent;
class PlaySceneUI;
class World;

// The play scene's world: level set-up, the environments, the four buses with their cameras,
// doors and sensors, and one small flat fixture layout per level of each mode, its values
// taken from the level data. Swapped for the city and car park content without touching the
// interface.
class PlayWorldBuilder {
 public:
  static void Build(World& world, PlaySceneUI& ui, const PlayContent& content);
};

}  // namespace sb
