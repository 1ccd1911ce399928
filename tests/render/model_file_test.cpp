// The model files: every model the content names loads, is the size the house style says and
// has the movable parts the renderer animates; broken files are refused with the file and field.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "platform/engine/log.h"
#include "platform/render/model_file.h"
#include "platform/render/model_library.h"
#include "scenes/content_object_builder.h"
#include "tests/support/temp_dir.h"

namespace sb {
namespace {

// Built from SB_SOURCE_DIR, so the tests read the source tree's own models and not a folder
// relative to wherever they are run.
const std::filesystem::path kModels = std::filesystem::path(SB_SOURCE_DIR) / "data/models";

// Extent of the bounding box on each axis: x is the width, y the height and z the length in the
// checks below.
Vector3 Size(const ModelMesh& m) {
  return m.BoundsMax - m.BoundsMin;
}

TEST(ModelFiles, EveryNamedModelLoadsWithNoFault) {
  ModelLibrary library(kModels);
  // LoadAll returns its faults as text, so comparing with an empty list makes a failure print the
  // messages themselves.
  EXPECT_EQ(library.LoadAll(), std::vector<std::string>{});
  // Written out by hand, because a model whose file is absent altogether needs its name here to be
  // noticed.
  const char* names[] = {"bus_classic", "bus_flat",       "bus_mini",     "bus_coach",
                         "child",       "parent",         "pedestrian",   "car",
                         "van",         "traffic_bus",    "house",        "shop",
                         "flats",       "office",         "school",       "tree",
                         "tree_pine",   "lamp",           "bench",        "fence",
                         "hedge",       "traffic_light",  "barrier_gate", "bus_stop",
                         "coin",        "checkpoint_gate"};
  for (const char* name : names) {
    const ModelMesh* m = library.Find(name);
    ASSERT_NE(m, nullptr) << name;
    EXPECT_GT(m->TriangleCount(), 10u) << name;
    // Standing on the ground at the centre of its footprint (a coin hovers to be picked up).
    if (std::string(name) != "coin") {
      EXPECT_NEAR(m->BoundsMin.y, 0, 0.05f) << name;
    }
    // The two x bounds add up to twice the offset of the middle, so a model may sit up to 0.25 off
    // centre: bounds of -1 and 1.4 add up to 0.4 and pass.
    EXPECT_LT(std::abs(m->BoundsMin.x + m->BoundsMax.x), 0.5f) << name;
  }
}

// Afar (and in the sun's shadow map) a model is drawn from its coarse mesh: it must move with
// the same nodes and keep its outline, or it would visibly jump where the renderer switches.
TEST(ModelFiles, EveryModelHasACoarseMeshOfTheSameNodesAndOutline) {
  ModelLibrary library(kModels);
  ASSERT_EQ(library.LoadAll(), std::vector<std::string>{});
  // Triangle totals over all the models, compared at the end in whole numbers: with 3000 full
  // triangles the coarse ones must stay below 2000. A single model may save less, as long as its
  // coarse mesh has no more triangles than the full one.
  std::size_t full = 0, coarse = 0;
  for (const ModelMesh* m : library.Loaded()) {
    ASSERT_NE(m->Far, nullptr) << m->Name;
    const ModelMesh& far = *m->Far;
    // Must stop the test on a mismatch, since the loop below uses one index for both node lists.
    ASSERT_EQ(far.Nodes.size(), m->Nodes.size()) << m->Name;
    for (std::size_t i = 0; i < m->Nodes.size(); ++i) {
      EXPECT_EQ(far.Nodes[i].Name, m->Nodes[i].Name) << m->Name;
      // A node's Count may differ between the meshes, but it must be zero in both or in neither,
      // so that no part vanishes or appears at the switch.
      EXPECT_EQ(far.Nodes[i].Count == 0, m->Nodes[i].Count == 0) << m->Name << " " << i;
    }
    EXPECT_LE(far.TriangleCount(), m->TriangleCount()) << m->Name;
    const Vector3 grow = Size(far) - Size(*m);
    EXPECT_LT(std::max({std::abs(grow.x), std::abs(grow.y), std::abs(grow.z)}), 0.1f) << m->Name;
    full += m->TriangleCount();
    coarse += far.TriangleCount();
  }
  // Worth a second mesh: the town's models together lose more than a third of their triangles.
  EXPECT_LT(coarse * 3, full * 2) << coarse << " of " << full;
}

// The town scales buildings, fences and hedges from the size it expects to the size its
// content asks for, and gives posts and trunks colliders of the expected height, so a model of
// another size would not fill its collider.
TEST(ModelFiles, TownModelsHaveTheSizesTheContentExpects) {
  // LoadAll isn't needed here: Find reads a model's file itself when the name is first asked for.
  ModelLibrary library(kModels);
  for (const char* name :
       {"house", "shop", "flats", "office", "school", "fence", "hedge", "tree", "tree_pine", "lamp",
        "traffic_light", "bench", "bus_stop", "barrier_gate"}) {
    const ModelMesh* m = library.Find(name);
    ASSERT_NE(m, nullptr) << name;
    const Vector3 expected = ContentObjectBuilder::ModelSize(name);
    const Vector3 size = Size(*m);
    EXPECT_NEAR(size.y, expected.y, expected.y * 0.12f) << name;
    const std::string n = name;
    // These are held to their footprint as well. The trees, lamp, traffic light and bench are
    // checked by height alone.
    if (n == "house" || n == "shop" || n == "flats" || n == "office" || n == "school" ||
        n == "fence" || n == "hedge" || n == "barrier_gate" || n == "bus_stop") {
      // The tolerance grows with the model but never drops below 0.25, which keeps thin ones from
      // being held too tightly: an expected width of 10 allows 1.5, while one of 0.2 would
      // otherwise allow only 0.03.
      EXPECT_NEAR(size.x, expected.x, std::max(expected.x * 0.15f, 0.25f)) << name;
      EXPECT_NEAR(size.z, expected.z, std::max(expected.z * 0.2f, 0.25f)) << name;
    }
  }
}

TEST(ModelFiles, BusesAreBusSizedWithWheelsDoorAndStopArm) {
  ModelLibrary library(kModels);
  std::set<std::pair<int, int>> shapes;  // length and height in decimetres tell them apart
  for (const char* name : {"bus_classic", "bus_flat", "bus_mini", "bus_coach"}) {
    const ModelMesh* m = library.Find(name);
    ASSERT_NE(m, nullptr) << name;
    const Vector3 size = Size(*m);
    EXPECT_NEAR(size.x, 2.5f, 0.9f) << name;  // mirrors stand out a little
    EXPECT_GT(size.z, 8) << name;
    EXPECT_LT(size.z, 12.5f) << name;
    EXPECT_GT(size.y, 2.6f) << name;
    for (const char* part : {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr", "door", "stop_arm"}) {
      // FindNode answers with an index, and a negative one means the model has no such node.
      EXPECT_GE(m->FindNode(part), 0) << name << " has no " << part;
    }
    // The wheels sit where the car controller's wheels are.
    const ModelNode& wheel = m->Nodes[static_cast<std::size_t>(m->FindNode("wheel_fl"))];
    // Only the front left wheel is measured; the other three just have to exist. Moving this pivot
    // in a model means moving the controller's wheel too.
    EXPECT_NEAR(wheel.Pivot.z, 3.6f, 0.01f) << name;
    EXPECT_NEAR(wheel.Radius, 0.5f, 0.05f) << name;
    // Lamps are marked on the vertices, so the kinds gathered over the whole mesh show which lamps
    // the bus has.
    std::set<Lamp> lamps;
    for (const ModelVertex& v : m->Vertices) lamps.insert(v.LampKind);
    for (Lamp l : {Lamp::Head, Lamp::Brake, Lamp::Reverse, Lamp::IndicatorLeft,
                   Lamp::IndicatorRight, Lamp::StopSign}) {
      EXPECT_TRUE(lamps.contains(l)) << name << " lacks lamp " << static_cast<int>(l);
    }
    // Cutting to whole decimetres makes near-equal buses count as one: 10.46 by 3.12 becomes (104,
    // 31). Two buses with the same pair would leave fewer than four entries in the set.
    shapes.insert({static_cast<int>(size.z * 10), static_cast<int>(size.y * 10)});
  }
  EXPECT_EQ(shapes.size(), 4u);
}

TEST(ModelFiles, PeopleHaveLimbsAtTheirHeights) {
  ModelLibrary library(kModels);
  for (auto [name, height] : {std::pair{"child", 1.2f}, {"parent", 1.7f}, {"pedestrian", 1.75f}}) {
    const ModelMesh* m = library.Find(name);
    ASSERT_NE(m, nullptr) << name;
    // The same 0.12 applies to everyone, so a child may be from 1.08 to 1.32 tall.
    EXPECT_NEAR(Size(*m).y, height, 0.12f) << name;
    for (const char* part : {"leg_l", "leg_r", "arm_l", "arm_r", "head"}) {
      EXPECT_GE(m->FindNode(part), 0) << name << " has no " << part;
    }
  }
}

TEST(ModelFiles, ShapesBuildClosedOutwardFacingTriangles) {
  // Every shape kind in one file: each triangle's winding agrees with its normals.
  const std::string text = R"({
    "materials": {"m": {"color": "#FFC20E"}},
    "parts": [
      {"shape": "box", "size": [1, 2, 3], "material": "m"},
      {"shape": "roundedBox", "size": [2, 1, 2], "radius": 0.3, "at": [3, 1, 0], "material": "m"},
      {"shape": "cylinder", "radius": 0.5, "length": 1, "axis": "x", "at": [0, 3, 0], "material": "m"},
      {"shape": "cylinder", "radius": 0.5, "radiusTop": 0, "length": 1, "at": [0, 5, 0], "material": "m"},
      {"shape": "sphere", "size": [1, 2, 1], "at": [5, 1, 0], "material": "m"},
      {"shape": "wedge", "size": [1, 1, 2], "at": [7, 1, 0], "material": "m"},
      {"shape": "extrusion", "points": [[0,0],[2,0],[2,1],[1,0.5],[0,1]], "depth": 0.5, "at": [9, 0, 0], "material": "m"},
      {"shape": "lathe", "points": [[0.5,0],[0.3,1],[0,1.2]], "at": [12, 0, 0], "material": "m"}
    ]})";
  const ModelMesh m = ModelFile::Parse(text, "shapes.json", "shapes");
  // The vertices are a plain triangle list, three in a row to a face, which the loop below relies
  // on when it reads i, i + 1 and i + 2.
  ASSERT_EQ(m.Vertices.size() % 3, 0u);
  // Keeps the loop from passing on an empty or nearly empty mesh; more than 300 vertices means
  // more than 100 triangles.
  ASSERT_GT(m.Vertices.size(), 300u);
  for (std::size_t i = 0; i < m.Vertices.size(); i += 3) {
    auto p = [&](std::size_t k) {
      const auto& v = m.Vertices[i + k].Position;
      return Vector3{v[0], v[1], v[2]};
    };
    // The cross product of two edges points to the side the winding faces: corners (0,0,0),
    // (1,0,0) and (0,1,0) give (0,0,1).
    const Vector3 face = Vector3::Cross(p(1) - p(0), p(2) - p(0));
    // The corners of a curved surface can have different normals, so their sum stands for the
    // whole face. Its length doesn't matter, as only the sign of the dot product is checked.
    Vector3 n;
    for (std::size_t k = 0; k < 3; ++k) {
      const auto& v = m.Vertices[i + k].Normal;
      n += Vector3{v[0], v[1], v[2]};
    }
    // Zero is accepted, so a triangle without area, whose cross product is zero, doesn't fail.
    EXPECT_GE(Vector3::Dot(face, n), 0) << "triangle " << i / 3;
  }
}

TEST(ModelFiles, BrokenFilesNameTheFileAndTheField) {
  // The expected text is a fragment of the message, with parts and nodes counted from zero. Where
  // a text has two faults it also fixes which is named: with materials absent and parts empty, it
  // is materials. The last case is refused for its vertex count, driven up by repeating a
  // 48-segment sphere 200 times.
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"{", "not valid JSON"},
      {"[]", "(top)"},
      {R"({"parts": []})", "materials"},
      {R"({"materials": {}, "parts": []})", "parts: expected a list of at least one part"},
      {R"({"materials": {"m": {"color": "yellow"}}, "parts": [{"shape": "box", "size": [1,1,1], "material": "m"}]})",
       "materials.m.color"},
      {R"({"materials": {"m": {"surface": "marble"}}, "parts": [{"shape": "box", "size": [1,1,1], "material": "m"}]})",
       "unknown surface \"marble\""},
      {R"({"materials": {"m": {}}, "parts": [{"shape": "blob", "material": "m"}]})",
       "parts[0].shape"},
      {R"({"materials": {"m": {}}, "parts": [{"shape": "box", "size": [1,-1,1], "material": "m"}]})",
       "parts[0].size"},
      {R"({"materials": {"m": {}}, "parts": [{"shape": "box", "size": [1,1,1], "material": "x"}]})",
       "parts[0].material: no material \"x\""},
      {R"({"materials": {"m": {}}, "parts": [{"shape": "box", "size": [1,1,1], "material": "m", "node": "door"}]})",
       "parts[0].node"},
      {R"({"materials": {"m": {}}, "nodes": [{"name": "a"}, {"name": "a"}], "parts": [{"shape": "box", "size": [1,1,1], "material": "m"}]})",
       "nodes[1].name"},
      {R"({"materials": {"m": {}}, "parts": [{"shape": "cylinder", "length": 1, "material": "m"}]})",
       "parts[0].radius"},
      {R"({"materials": {"m": {}}, "parts": [{"shape": "extrusion", "points": [[0,0],[1,0]], "depth": 1, "material": "m"}]})",
       "parts[0].points"},
      {R"({"materials": {"m": {}}, "parts": [{"shape": "box", "size": [1,1,1], "at": [1e9,0,0], "material": "m"}]})",
       "parts[0].at"},
      {R"({"materials": {"m": {}}, "parts": [{"shape": "sphere", "radius": 1, "segments": 48, "repeat": 200, "material": "m"}]})",
       "vertices"},
  };
  for (const auto& c : cases) {
    try {
      ModelFile::Parse(c.text, "broken.json", "broken");
      // Reached only when Parse returns normally. An exception of another type isn't caught here
      // and fails the test without trying the remaining cases.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ModelFile::Error& e) {
      const std::string what = e.what();
      // Searching backwards from position 0 can match only at the very start, so this checks that
      // the message begins with the file name given to Parse.
      EXPECT_EQ(what.rfind("broken.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
  }
}

TEST(ModelFiles, AMissingOrBrokenModelIsReportedOnceAndAnsweredWithNothing) {
  test::TempDir dir;
  std::ofstream(dir.Path() / "broken.json") << R"({"materials": {}, "parts": [1]})";
  std::vector<std::string> lines;
  // The sink holds a reference to the local list, so the previous one is kept and must be put back
  // before the list goes away.
  auto previous =
      Log::SetSink([&lines](LogLevel, std::string_view line) { lines.emplace_back(line); });
  ModelLibrary library(dir.Path());
  EXPECT_EQ(library.Find("broken"), nullptr);
  // Asking again gives null again but adds no log line: the four calls here leave three lines.
  EXPECT_EQ(library.Find("broken"), nullptr);
  EXPECT_EQ(library.Find("nowhere"), nullptr);
  // Refused as not being a model name, so a path can't be used to reach a file outside the
  // library's folder.
  EXPECT_EQ(library.Find("../data/models/bus_classic"), nullptr);
  // Restored before the assertion below, which leaves the test at once if it fails.
  Log::SetSink(previous);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("broken.json: parts[0]"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("nowhere"), std::string::npos);
  EXPECT_NE(lines[2].find("not a model name"), std::string::npos);
}

}  // namespace
}  // namespace sb
