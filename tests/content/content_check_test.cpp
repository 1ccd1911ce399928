// The content files as the game reads them: the shipped ones are sound, and each kind of
// fault an author can make is refused with a message naming the file, the level and the field,
// on load and by `schoolbus --check-content`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenes/content_reader.h"
#include "scenes/play_content.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

json Read(const fs::path& file) {
  return ContentReader::ReadFile(file);
}

// The parent is made first because a new scratch directory has no `town` folder. The stream is a
// temporary, so the file is flushed and closed before the function returns.
void Write(const fs::path& file, const json& j) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << j.dump(1);
}

// A copy of the shipped content in a scratch directory, one file changed by `change`.
struct ContentCopy {
  test::TempDir dir;
  // Both files are held in memory and read afresh for each copy, so a change made for one fault
  // cannot leak into the next. Edits count only if made before Save.
  json levels = Read(PlayContent::Directory(nullptr) / "levels.json");
  json town = Read(PlayContent::Directory(nullptr) / "town/town.json");

  // Writes the two editable files and copies the other three unchanged. The writes come first
  // because they create the `town` folder, which copy_file would not do itself.
  fs::path Save() {
    const fs::path shipped = PlayContent::Directory(nullptr);
    Write(dir.Path() / "levels.json", levels);
    Write(dir.Path() / "town/town.json", town);
    for (const char* f : {"town/roads.json", "town/multistorey.json", "tutorial.json"}) {
      fs::copy_file(shipped / f, dir.Path() / f, fs::copy_options::overwrite_existing);
    }
    return dir.Path();
  }
};

TEST(Content, TheShippedFilesAreSound) {
  const fs::path dir = PlayContent::Directory(nullptr);
  const PlayContent c = PlayContent::Load(dir, dir / "levels.json");
  // The message is streamed only when the check fails, that is when the list has an entry, so
  // front() is not called on an empty list.
  EXPECT_TRUE(c.AllErrors().empty()) << c.AllErrors().front();
  ASSERT_EQ(c.Levels.Passenger.size(), 15u);
  ASSERT_EQ(c.Levels.Parking.size(), 10u);
  ASSERT_EQ(c.Levels.Multistorey.size(), 10u);
  // The designed levels between them use every rule of play.
  int school = 0, cutScenes = 0, dropOff = 0, rainy = 0, parents = 0, coins = 0, reverse = 0,
      parked = 0, inside = 0, outside = 0, gates = 0;
  for (const auto& l : c.Levels.Passenger) {
    // A bool adds 0 or 1, so most of these tallies count levels. `parents` counts stops and
    // `gates` counts objects in the town; only being above zero matters in the end.
    school += l.School;
    cutScenes += l.KidsAtSchool;
    dropOff += !l.PickUp;
    rainy += l.Rainy && !l.Sunny;
    coins += !l.Coins.empty();
    for (const auto& s : l.Stops) parents += !s.Parents.empty();
    EXPECT_LE(l.Stops.size(), 4u);
  }
  for (const auto* mode : {&c.Levels.Parking, &c.Levels.Multistorey}) {
    for (const auto& l : *mode) {
      reverse += l.ParkingBay.Reverse;
      parked += !l.ParkedCars.empty();
      EXPECT_GE(l.CheckPoints.size(), 1u);
      EXPECT_LE(l.CheckPoints.size(), 6u);
    }
  }
  for (const auto& l : c.Levels.Multistorey) (l.InsideMultistorey ? inside : outside)++;
  for (const auto& o : c.Town.Objects) gates += o.Kind == "gate";
  for (int n : {school, cutScenes, dropOff, rainy, parents, coins, reverse, parked, inside, outside,
                gates}) {
    EXPECT_GT(n, 0);
  }
  // Longer levels give more time: each mode's times never fall.
  for (const auto* mode : {&c.Levels.Passenger, &c.Levels.Parking, &c.Levels.Multistorey}) {
    // Compares each level with the one before it, within its own mode; equal times pass.
    for (std::size_t i = 1; i < mode->size(); ++i) {
      EXPECT_GE((*mode)[i].Time, (*mode)[i - 1].Time) << (*mode)[i].Title;
    }
  }
}

// Every multistorey level's way, from its start through its checkpoints to its bay, as the
// minimap and the autopilot find it: each point of it is on the apron, a deck or a ramp at its
// own height (never through a deck to the one above or below), clear of the walls and pillars.
TEST(Content, TheCarParkIsRoutedUpItsRampsDeckByDeck) {
  const fs::path dir = PlayContent::Directory(nullptr);
  const PlayContent c = PlayContent::Load(dir, dir / "levels.json");
  ASSERT_TRUE(c.HasCarPark && c.HasRoads);
  // Level poses and car-park objects are measured from this origin, while the road network works
  // in world coordinates. It is added before asking for a route and taken off each point that
  // comes back.
  const Vector3 origin = c.CarPark.Origin;
  // A negative height is taken as "not over this area". Elsewhere the point must lie within 1 m of
  // the surface: at height 5 it is not on an area whose height there is 2, even though it is above
  // it.
  auto onSurface = [&](Vector3 p) {
    for (const auto& area : c.CarPark.Drivable) {
      const float h = area.HeightAt(p.x, p.z);
      if (h >= 0 && std::abs(h - p.y) <= 1) return true;
    }
    return false;
  };
  // Plan metres from p to the nearest wall or pillar standing at its height.
  auto clearance = [&](Vector3 p) {
    float nearest = 1e9f;
    for (const auto& o : c.CarPark.Objects) {
      if (o.Kind != "wall" && o.Kind != "pillar") continue;
      const Vector3 at = o.Pose.Position;
      // Passes over what ends less than 0.3 m above the point or begins more than 3 m above it.
      // For a point at height 5, a wall from 5 to 8 counts, and one from 0 to 3 on the deck below
      // does not.
      if (at.y + o.Size.y / 2 < p.y + 0.3f || at.y - o.Size.y / 2 > p.y + 3) continue;
      // Distance to the box's edge along x, or zero when the point is within its width. A wall 10
      // m wide centred at x = 0 is 2 m from a point at x = 7; with 1.5 m along z, the plan
      // distance is 2.5 m.
      const float dx = std::max(0.0f, std::abs(p.x - at.x) - o.Size.x / 2);
      const float dz = std::max(0.0f, std::abs(p.z - at.z) - o.Size.z / 2);
      nearest = std::min(nearest, std::hypot(dx, dz));
    }
    return nearest;
  };
  int climbs = 0;
  for (const auto& level : c.Levels.Multistorey) {
    SCOPED_TRACE(level.Title);
    // The bay is added as the last destination, so one loop checks each leg: start to first
    // checkpoint, on through the others, then to the bay.
    std::vector<ContentPose> way = level.CheckPoints;
    way.push_back(level.ParkingBay.Pose);
    ContentPose from = level.Start;
    for (const ContentPose& to : way) {
      const auto route = c.Roads->FindRoute(from.Position + origin, to.Position + origin);
      ASSERT_TRUE(route.Found) << "to " << to.Position.x << "," << to.Position.y << ","
                               << to.Position.z;
      // Counts legs that end more than a metre higher than they began, so the closing check proves
      // that the levels really do go up and not just round one deck.
      climbs += to.Position.y > from.Position.y + 1;
      for (std::size_t i = 1; i < route.Points.size(); ++i) {
        const Vector3 a = route.Points[i - 1] - origin, b = route.Points[i] - origin;
        // Keeps samples no more than 1 m apart: a 7.4 m stretch gets 8 steps of 0.925 m. The extra
        // one also keeps the division below from being by zero when two route points coincide.
        const int steps = static_cast<int>(Vector3::Distance(a, b)) + 1;
        for (int k = 0; k <= steps; ++k) {
          const Vector3 p = Vector3::Lerp(a, b, static_cast<float>(k) / steps);
          // ASSERT ends the whole test at the first bad point, so one bad route does not flood the
          // output with a failure for each sample.
          ASSERT_TRUE(onSurface(p)) << "off the decks at " << p.x << "," << p.y << "," << p.z;
          ASSERT_GE(clearance(p), 1.25f) << "against a wall at " << p.x << "," << p.y << "," << p.z;
        }
      }
      // A route could lie on drivable surface throughout and still end on the wrong deck, so its
      // last point is held to the destination's height.
      EXPECT_NEAR(route.Points.back().y - origin.y, to.Position.y, 1.0f);
      from = to;
    }
  }
  EXPECT_GE(climbs, 15);  // every ramp is climbed by several levels
}

struct Fault {
  const char* Name;
  // Changes the JSON in memory; the test saves and loads it afterwards.
  std::function<void(ContentCopy&)> Change;
  std::vector<std::string> Expected;  // parts of the message
};

TEST(Content, EachFaultIsRefusedWithFileLevelAndField) {
  const std::vector<Fault> faults{
      {"missing field",
       [](ContentCopy& c) { c.levels["passenger"][0].erase("start"); },
       {"levels.json", "passenger[0] \"First Stop\"", ".start", "missing"}},
      {"ill-typed field",
       [](ContentCopy& c) { c.levels["parking"][2]["time"] = "long"; },
       {"parking[2] \"Back It In\"", ".time", "an integer"}},
      {"unknown child",
       [](ContentCopy& c) { c.levels["passenger"][1]["stops"][0]["children"][1] = "Bob"; },
       {"passenger[1] \"Round the Corner\"", ".stops[0].children[1]", "unknown child \"Bob\""}},
      {"a child twice",
       [](ContentCopy& c) { c.levels["passenger"][3]["stops"][1]["children"][0] = "Boy1"; },
       {"passenger[3]", ".stops[1].children[0]", "rides twice"}},
      {"stop without children",
       [](ContentCopy& c) { c.levels["passenger"][2]["stops"][0]["children"] = json::array(); },
       {"passenger[2] \"Off to School\"", ".stops[0].children", "a stop without children"}},
      {"drop-off child with no way off",
       [](ContentCopy& c) { c.levels["passenger"][4]["stops"][1]["children"][0] = "Teacher1"; },
       {"passenger[4] \"Home Time\"", ".stops[1].children[0]", "no way off the bus"}},
      {"bay without its four marks",
       [](ContentCopy& c) {
         // Plain strings in braces become a JSON array, here one without BR. Braces holding pairs
         // that begin with a string, as in the next case, become an object.
         c.levels["parking"][0]["bay"]["marks"] = {"FL", "FR", "BL"};
       },
       {"parking[0] \"Kerbside\"", ".bay.marks", "the four marks", "missing BR"}},
      {"checkpoint off the road network",
       [](ContentCopy& c) {
         c.levels["parking"][1]["checkpoints"][0] = {{"x", 30}, {"z", -90}, {"heading", 0}};
       },
       {"parking[1] \"Into the Car Park\"", ".checkpoints[0]", "off the road network"}},
      {"start inside a building",
       [](ContentCopy& c) {
         // The start is put at the position of the town's first object, so that object must stay a
         // building for this case to hold.
         const json& house = c.town["objects"][0];
         c.levels["passenger"][5]["start"] = {{"x", house["x"]}, {"z", house["z"]}};
       },
       {"passenger[5] \"Mums and Dads\"", ".start", "inside a building"}},
      {"destination unreachable",
       [](ContentCopy& c) {
         // Replaces the whole stop. A child is listed so that the stop is not refused for having
         // none.
         c.levels["passenger"][6]["stops"][1] = {
             {"x", 400}, {"z", 400}, {"heading", 0}, {"children", {"Boy1"}}};
       },
       {"passenger[6] \"By the Lake\"", ".stops[1]", "unreachable over the road network"}},
      {"too little time",
       [](ContentCopy& c) { c.levels["passenger"][14]["time"] = 60; },
       {"passenger[14] \"The Grand Round\"", ".time", "give at least"}},
      {"car-park checkpoint in the air",
       [](ContentCopy& c) { c.levels["multistorey"][2]["checkpoints"][1]["y"] = 12; },
       {"multistorey[2] \"Up the Ramp\"", ".checkpoints[1]", "off the car park"}},
      {"car-park checkpoint off the aisles",
       [](ContentCopy& c) {
         // Unlike the case before, this point is not refused as off the car park: it gets past
         // that check and fails on the road network instead.
         c.levels["multistorey"][3]["checkpoints"][2] = {
             {"x", -25}, {"y", 5}, {"z", -25}, {"heading", 0}};
       },
       {"multistorey[3] \"Reverse on Deck One\"", ".checkpoints[2]", "off the road network"}},
      {"unknown kind of object",
       [](ContentCopy& c) { c.town["objects"][3]["kind"] = "castle"; },
       {"town.json", "objects[3].kind", "unknown kind \"castle\""}},
  };
  // Each fault is made in a fresh copy, saved and loaded as the game would load it. The bound at
  // the end allows at most one level error, or 26 for the town fault, which leaves room for the 15
  // passenger and 10 parking levels together.
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.Name);
    ContentCopy copy;
    f.Change(copy);
    const fs::path dir = copy.Save();
    const PlayContent c = PlayContent::Load(dir, dir / "levels.json");
    const auto errors = c.AllErrors();
    ASSERT_FALSE(errors.empty());
    // Only the first message is examined, so the planted fault must be the first one reported, and
    // all its expected parts must be in that one message.
    const std::string& message = errors.front();
    for (const auto& part : f.Expected) {
      EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks: " << part;
    }
    // One fault spoils only its own level (a broken town spoils the town's levels).
    EXPECT_LT(c.Levels.Errors().size(),
              2u + (std::string(f.Name) == "unknown kind of object" ? 25u : 0u));
  }
}

TEST(Content, AFileThatIsNotJsonIsRefusedWhole) {
  test::TempDir dir;
  std::ofstream(dir.Path() / "levels.json") << "{ not json";
  const PlayContent c = PlayContent::Load(dir.Path(), dir.Path() / "levels.json");
  // A file that cannot be parsed is reported in the content's own Errors, and the passenger levels
  // are marked broken as well.
  ASSERT_FALSE(c.Errors.empty());
  EXPECT_NE(c.Errors.front().find("levels.json"), std::string::npos);
  for (const auto& l : c.Levels.Passenger) EXPECT_TRUE(l.Broken());
}

TEST(Content, CheckContentReportsEveryFaultAndItsStatus) {
  test::TempDir scratch;
  // Without a directory argument the program checks the content it finds for itself; the second
  // run below names the damaged copy.
  const auto good = test::RunProcess(SB_SCHOOLBUS_BIN, {"--check-content"}, "", scratch.Path());
  EXPECT_EQ(good.Status, 0) << good.Stderr;
  EXPECT_NE(good.Stdout.find("0 fault(s)"), std::string::npos) << good.Stdout;

  ContentCopy copy;
  // The two faults lie in different modes, in a first and a last level, so a check that stopped at
  // its first fault would report too few.
  copy.levels["passenger"][0]["stops"][0]["children"][0] = "Bob";
  copy.levels["multistorey"][9]["bay"]["marks"] = {"FL"};
  const fs::path dir = copy.Save();
  const auto bad =
      test::RunProcess(SB_SCHOOLBUS_BIN, {"--check-content", dir.string()}, "", scratch.Path());
  EXPECT_EQ(bad.Status, 1);
  // The count goes to standard output and the faults themselves to standard error, so each is
  // looked for in its own stream.
  EXPECT_NE(bad.Stdout.find("2 fault(s)"), std::string::npos) << bad.Stdout;
  EXPECT_NE(bad.Stderr.find("passenger[0] \"First Stop\".stops[0].children[0]"), std::string::npos)
      << bad.Stderr;
  EXPECT_NE(bad.Stderr.find("multistorey[9] \"Top of the Town\".bay.marks"), std::string::npos)
      << bad.Stderr;
}

}  // namespace
}  // namespace sb
