#pragma once

#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "scenes/content_reader.h"

namespace sb {

// A place and a facing on the ground: heading in degrees clockwise from north (+Z), so 90 faces
// east (+X).
struct ContentPose {
  Vector3 Position;
  float Heading = 0;
};

// One piece of a town or car-park file: a building, a prop, a surface, a volume. Which fields
// matter depends on the kind (docs/content.md lists them).
struct ContentObject {
  std::string Kind;
  ContentPose Pose;
  float Pitch = 0;   // degrees, nose up negative (ramps)
  Vector3 Size;      // width (x), height (y), depth (z); surfaces use x and z
  float Length = 0;  // fences, hedges and bridges: along their facing
  float Width = 0;   // bridges, gates and crossings: across their facing
  sb::Color Tint = sb::Color::White();
};

// Reads a list of content objects, rejecting kinds the builders do not know.
class ContentObjectList {
 public:
  static std::vector<ContentObject> Parse(const ContentReader& reader,
                                          const ContentReader::Json& list,
                                          const std::string& where);
  // A pose object {"x", "z", optional "y", "heading"}.
  static ContentPose Pose(const ContentReader& reader, const ContentReader::Json& o,
                          const std::string& where);
  static bool IsKnownKind(const std::string& kind);
  static bool IsBuilding(const std::string& kind);
  static std::string KnownKinds();
};

}  // namespace sb
