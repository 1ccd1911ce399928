#pragma once

namespace sb {

class ContentObjectBuilder;
class GameObject;
class RoadNetwork;
class TownFile;

// Builds the town under the city environment: the ground, every street of the road network
// with its lane paint, kerbs and pavements, the junctions and roundabouts, and the blocks'
// buildings, props, surfaces, water and gates from the town file.
class TownBuilder {
 public:
  static void Build(ContentObjectBuilder& b, GameObject& city, const TownFile& town,
                    const RoadNetwork& roads);
};

}  // namespace sb
