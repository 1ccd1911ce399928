#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "scenes/content_object.h"

namespace sb {

// The tutorial's practice ground (data/tutorial.json): where the bus starts, the checkpoints
// in driving order, the pick-up point with its children, the bay, the barriers that keep the
// bus on the course while it is taught, and the ground's decoration.
class TutorialCourseFile {
 public:
  struct PickUp {
    ContentPose Pose;
    std::vector<std::string> Children;
  };

  // Centre and size of the practice yard (asphalt) on the grass.
  Vector3 YardCentre;
  float YardWidth = 120;
  float YardDepth = 320;
  ContentPose Start;
  std::vector<ContentPose> CheckPoints;
  PickUp PickUpPoint;
  ContentPose Bay;
  std::vector<ContentObject> Barriers;
  std::vector<ContentObject> Objects;

  static constexpr std::size_t kMinCheckPoints = 3;

  // Throws ContentError naming the file and the field.
  static TutorialCourseFile Load(const std::filesystem::path& file);
  static TutorialCourseFile Parse(const ContentReader::Json& root, const std::string& fileName);
  // A plain straight course, for a file that cannot be read.
  static TutorialCourseFile Defaults();
};

}  // namespace sb
