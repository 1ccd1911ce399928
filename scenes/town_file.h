#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "scenes/content_object.h"

namespace sb {

// The town's content file (data/town/town.json): the ground, the school's stop and every
// building, prop, surface and volume of the blocks. The streets come from the road network.
class TownFile {
 public:
  float GroundWidth = 640;
  float GroundDepth = 640;
  float Pavement = 2.5f;
  ContentPose SchoolStop;
  std::vector<ContentObject> Objects;

  // Throws ContentError naming the file and the field.
  static TownFile Load(const std::filesystem::path& file);
  static TownFile Parse(const ContentReader::Json& root, const std::string& fileName);
};

}  // namespace sb
