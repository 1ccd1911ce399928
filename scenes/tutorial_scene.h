#pragma once

namespace sb {

class World;

// The scene "Tutorial": the flow with its interface on the 1920 × 1080 canvas, the on-screen
// vehicle controls (the taught ones with their "Arrow" pointers), the four tutorial buses with
// their sensors, cameras and boarding paths, and a small flat course: three checkpoints, the
// pick-up point with three children, and the bay with its four corner marks.
class TutorialScene {
 public:
  static void Build(World& world);
};

}  // namespace sb
