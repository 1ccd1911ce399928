/*
 * Turns the town's JSON into a TownFile in a single pass, with one ContentReader that carries the
 * file name for its error messages.
 */
#include "scenes/town_file.h"

namespace sb {

TownFile TownFile::Load(const std::filesystem::path& file) {
  return Parse(ContentReader::ReadFile(file), file.string());
}

TownFile TownFile::Parse(const ContentReader::Json& root, const std::string& fileName) {
  const ContentReader r(fileName);
  TownFile town;
  const auto& ground = r.Object(root, "", "ground");
  const auto& size = r.Array(ground, "ground", "size", true);
  if (size.size() != 2 || !size[0].is_number() || !size[1].is_number() ||
      size[0].get<double>() <= 0 || size[1].get<double>() <= 0) {
    // The reads below rely on Fail throwing: [640, 480] passes, while a third entry, text or a
    // zero side is refused here.
    r.Fail("ground.size", "[width, depth] in metres");
  }
  town.GroundWidth = size[0].get<float>();
  town.GroundDepth = size[1].get<float>();
  town.Pavement = static_cast<float>(r.Number(root, "", "pavement", 2.5, 0.5, 10));
  town.SchoolStop = ContentObjectList::Pose(r, r.Object(root, "", "schoolStop"), "schoolStop");
  town.Objects = ContentObjectList::Parse(r, r.Array(root, "", "objects", true), "objects");
  return town;
}

}  // namespace sb
