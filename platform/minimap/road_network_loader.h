#pragma once

#include <filesystem>
#include <string>

#include "platform/minimap/road_network.h"

namespace sb {

// Reads a road network from its JSON file (format in docs/road_network.md). A broken file is
// refused with a std::runtime_error "<file>: <field>: <what is wrong>", for example
// "roads.json: roads[3].to: unknown node \"J9_9\"".
class RoadNetworkLoader {
 public:
  static RoadNetwork Load(const std::filesystem::path& file);
  static RoadNetwork Parse(const std::string& text, const std::string& fileName);
};

}  // namespace sb
