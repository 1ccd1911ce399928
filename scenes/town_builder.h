#pragma once

#include <filesystem>

namespace sb {

class ContentObjectBuilder;
class GameObject;
class TownFile;

// Builds the town under the city environment: the ground, every street of the road network
// with its lane paint, kerbs and pavements, the junctions and roundabouts, and the blocks'
// buildings, props, surfaces, water and gates from the town file.
class TownBuilder {
 public:
  // `roadsFile` is the road network (data/town/roads.json). Throws ContentError on a broken
  // road file.
  static void Build(ContentObjectBuilder& b, GameObject& city, const TownFile& town,
                    const std::filesystem::path& roadsFile);
};

}  // namespace sb
