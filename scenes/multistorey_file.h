#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "scenes/content_object.h"

namespace sb {

// The multistorey car park's content file (data/town/multistorey.json): its slabs, ramps,
// pillars, walls and bays, and where on it a bus can be driven.
class MultistoreyFile {
 public:
  // A level rectangle a bus can drive on (the apron, a deck with its landings), or a ramp
  // rising from Y0 at its south end (MinZ) to Y1 at its north end.
  struct Area {
    float MinX = 0, MaxX = 0, MinZ = 0, MaxZ = 0;
    float Y0 = 0, Y1 = 0;
    // The surface height at (x, z), or a negative number outside the area.
    float HeightAt(float x, float z) const;
  };

  Vector3 Origin;  // where the car park stands; its objects and levels are placed from here
  float Storey = 5;
  int Floors = 4;
  std::vector<ContentObject> Objects;
  std::vector<Area> Drivable;  // apron first, then decks, then ramps

  // Throws ContentError naming the file and the field.
  static MultistoreyFile Load(const std::filesystem::path& file);
  static MultistoreyFile Parse(const ContentReader::Json& root, const std::string& fileName);
};

}  // namespace sb
