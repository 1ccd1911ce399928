#pragma once

#include <string>

namespace sb {

// A 3 × 3 grid of junctions 100 m apart, "J<x>_<z>" at (100x, 100z), joined by two-way roads
// "R_<a>_<b>"; `extraRoads` and `noTurns` are spliced into the file as they are.
inline std::string Grid(const std::string& extraRoads = "", const std::string& noTurns = "",
                        const std::string& extraNodes = "") {
  std::string nodes, roads;
  for (int x = 0; x < 3; ++x) {
    for (int z = 0; z < 3; ++z) {
      const std::string id = "J" + std::to_string(x) + "_" + std::to_string(z);
      nodes += (nodes.empty() ? "" : ",") + std::string("{\"id\":\"") + id +
               "\",\"x\":" + std::to_string(100 * x) + ",\"z\":" + std::to_string(100 * z) +
               (x == 1 && z == 1 ? ",\"signals\":true" : "") + "}";
      auto road = [&](int x2, int z2) {
        const std::string to = "J" + std::to_string(x2) + "_" + std::to_string(z2);
        roads += (roads.empty() ? "" : ",") + std::string("{\"id\":\"R_") + id + "_" + to +
                 "\",\"from\":\"" + id + "\",\"to\":\"" + to + "\"}";
      };
      if (x < 2) road(x + 1, z);
      if (z < 2) road(x, z + 1);
    }
  }
  return "{\"laneWidth\":3.5,\"nodes\":[" + nodes + extraNodes + "],\"roads\":[" + roads +
         extraRoads + "],\"noTurns\":[" + noTurns + "]}";
}

}  // namespace sb
