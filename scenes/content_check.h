#pragma once

#include <string>

namespace sb {

class PlayContent;

// Checks every level against the world it is played in: the start on a road (or a deck of the
// car park) and clear of buildings, checkpoints on the road network, and every destination
// reachable over it. A level that fails is marked broken with a message naming the file, the
// level and the field.
class ContentCheck {
 public:
  static void Run(PlayContent& content);
};

}  // namespace sb
