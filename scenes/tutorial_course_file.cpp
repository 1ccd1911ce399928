/*
 * Turns the tutorial's JSON into a TutorialCourseFile, filling a local value field by field and
 * returning it only when each check has passed, so the caller gets a whole course or an exception.
 * The path of each field is passed along for the error text. Defaults builds the same kind of
 * value in code, without going through those checks.
 */
#include "scenes/tutorial_course_file.h"

#include "play/passenger_move.h"

namespace sb {

TutorialCourseFile TutorialCourseFile::Load(const std::filesystem::path& file) {
  return Parse(ContentReader::ReadFile(file), file.string());
}

TutorialCourseFile TutorialCourseFile::Parse(const ContentReader::Json& root,
                                             const std::string& fileName) {
  const ContentReader r(fileName);
  TutorialCourseFile c;
  const auto& yard = r.Object(root, "", "yard");
  c.YardCentre = ContentObjectList::Pose(r, yard, "yard").Position;
  c.YardWidth = static_cast<float>(r.Number(yard, "yard", "width", {}, 20, 1000));
  c.YardDepth = static_cast<float>(r.Number(yard, "yard", "depth", {}, 20, 1000));
  c.Start = ContentObjectList::Pose(r, r.Object(root, "", "start"), "start");
  const auto& cps = r.Array(root, "", "checkpoints", true);
  if (cps.size() < kMinCheckPoints) r.Fail("checkpoints", "at least three checkpoints");
  for (std::size_t i = 0; i < cps.size(); ++i) {
    c.CheckPoints.push_back(
        ContentObjectList::Pose(r, cps[i], "checkpoints[" + std::to_string(i) + "]"));
  }
  const auto& pick = r.Object(root, "", "pickUp");
  c.PickUpPoint.Pose = ContentObjectList::Pose(r, pick, "pickUp");
  const auto& kids = r.Array(pick, "pickUp", "children", true);
  if (kids.empty()) r.Fail("pickUp.children", "at least one child (a stop without children)");
  for (std::size_t k = 0; k < kids.size(); ++k) {
    const std::string field = "pickUp.children[" + std::to_string(k) + "]";
    // Tested before get, so that a number or an object in the list is reported with its field and
    // not as a bare JSON type error.
    if (!kids[k].is_string()) r.Fail(field, "a child's name");
    const std::string name = kids[k].get<std::string>();
    if (PassengerMove::BoardingPathIndex(name) < 0) {
      throw ContentError(r.Message(field, "unknown child \"" + name + "\""));
    }
    c.PickUpPoint.Children.push_back(name);
  }
  c.Bay = ContentObjectList::Pose(r, r.Object(root, "", "bay"), "bay");
  c.Barriers = ContentObjectList::Parse(r, r.Array(root, "", "barriers", false), "barriers");
  c.Objects = ContentObjectList::Parse(r, r.Array(root, "", "objects", false), "objects");
  return c;
}

TutorialCourseFile TutorialCourseFile::Defaults() {
  TutorialCourseFile c;
  // With the default depth of 320 the yard runs from z -60 to 260, which takes in the bay at 200.
  c.YardCentre = {0, 0, 100};
  for (float z : {40.0f, 80.0f, 160.0f}) c.CheckPoints.push_back({{0, 0, z}, 0});
  c.PickUpPoint.Pose = {{0, 0, 120}, 0};
  // Parse does not check these, so they have to be names that BoardingPathIndex knows.
  c.PickUpPoint.Children = {"Boy1", "Girl1", "Boy2"};
  c.Bay = {{0, 0, 200}, 0};
  return c;
}

}  // namespace sb
