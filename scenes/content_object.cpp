/*
 * Turns a JSON list of scene pieces into ContentObject values, checking each entry as it is read.
 * Parse builds a path such as "objects[3]" for messages and reads the kind first, because the kind
 * decides which of size, length and width must be present. Pose reads the place and facing and
 * also works by itself on any JSON object with x and z. The first bad field throws a ContentError,
 * so a caller gets the whole list or nothing.
 */
#include "scenes/content_object.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace sb {
namespace {

constexpr float kMaxCoordinate = 5000;
constexpr float kMaxSize = 500;

// IsKnownKind does not search this list, so a building's name must stand in kKinds too or Parse
// rejects it.
constexpr std::array<std::string_view, 5> kBuildings{"house", "shop", "flats", "office", "school"};
constexpr std::array<std::string_view, 23> kKinds{
    "house",    "shop",  "flats",  "office",        "school",   "tree",     "tree_pine",  "lamp",
    "bench",    "fence", "hedge",  "traffic_light", "bus_stop", "grass",    "pavement",   "asphalt",
    "concrete", "water", "bridge", "gate",          "bay",      "crossing", "school_gate"};
// Car-park structure: solid concrete pieces.
constexpr std::array<std::string_view, 4> kStructure{"slab", "ramp", "pillar", "wall"};

bool In(std::string_view kind, auto const& list) {
  return std::find(list.begin(), list.end(), kind) != list.end();
}

// "#RRGGBB" to a colour; anything else is a fault of the file.
bool ParseHex(const std::string& s, Color& out) {
  // The exact length of 7 is what keeps the index 1 + 2 * i + k, at most 6, inside the string.
  if (s.size() != 7 || s[0] != '#') return false;
  float c[3];
  for (int i = 0; i < 3; ++i) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      const char ch = s[1 + 2 * i + k];
      int d;
      if (ch >= '0' && ch <= '9') {
        d = ch - '0';
      } else if (ch >= 'a' && ch <= 'f') {
        d = ch - 'a' + 10;
      } else if (ch >= 'A' && ch <= 'F') {
        d = ch - 'A' + 10;
      } else {
        return false;
      }
      // Two hex digits make one channel: "#FF8000" gives 15 * 16 + 15 = 255, then 8 * 16 + 0 =
      // 128, then 0, so the colour is 1, about 0.502 and 0.
      v = v * 16 + d;
    }
    c[i] = static_cast<float>(v) / 255.0f;
  }
  out = {c[0], c[1], c[2], 1};
  return true;
}

}  // namespace

bool ContentObjectList::IsKnownKind(const std::string& kind) {
  return In(kind, kKinds) || In(kind, kStructure);
}

bool ContentObjectList::IsBuilding(const std::string& kind) {
  return In(kind, kBuildings);
}

std::string ContentObjectList::KnownKinds() {
  std::string all;
  for (auto k : kKinds) all += (all.empty() ? "" : ", ") + std::string(k);
  // kKinds is not empty, so the separator needs no test here.
  for (auto k : kStructure) all += ", " + std::string(k);
  return all;
}

ContentPose ContentObjectList::Pose(const ContentReader& r, const ContentReader::Json& o,
                                    const std::string& where) {
  if (!o.is_object()) r.Fail(where, "an object with x, z and heading");
  ContentPose p;
  // An empty fallback makes x and z required, while y and heading default to 0. Limits are
  // inclusive.
  p.Position = {static_cast<float>(r.Number(o, where, "x", {}, -kMaxCoordinate, kMaxCoordinate)),
                static_cast<float>(r.Number(o, where, "y", 0.0, -100, 500)),
                static_cast<float>(r.Number(o, where, "z", {}, -kMaxCoordinate, kMaxCoordinate))};
  p.Heading = static_cast<float>(r.Number(o, where, "heading", 0.0, -360, 360));
  return p;
}

std::vector<ContentObject> ContentObjectList::Parse(const ContentReader& r,
                                                    const ContentReader::Json& list,
                                                    const std::string& where) {
  std::vector<ContentObject> objects;
  objects.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    const auto& o = list[i];
    if (!o.is_object()) r.Fail(at, "an object");
    ContentObject c;
    c.Kind = r.String(o, at, "kind", {});
    // Checked before the other fields, so a misspelt kind is reported as such and not as a missing
    // size or length.
    if (!IsKnownKind(c.Kind)) {
      throw ContentError(
          r.Message(at + ".kind", "unknown kind \"" + c.Kind + "\" (known: " + KnownKinds() + ")"));
    }
    c.Pose = Pose(r, o, at);
    c.Pitch = static_cast<float>(r.Number(o, at, "pitch", 0.0, -45, 45));
    // For the remaining kinds a "size" field is not read at all, and Size keeps its default.
    const bool sized = IsBuilding(c.Kind) || In(c.Kind, kStructure) || c.Kind == "grass" ||
                       c.Kind == "pavement" || c.Kind == "asphalt" || c.Kind == "concrete" ||
                       c.Kind == "water" || c.Kind == "school_gate";
    if (sized) {
      const auto& s = r.Array(o, at, "size", true);
      const bool flat = s.size() == 2;
      // This must come before the loop, which writes into the three slots of v by index.
      if (s.size() != 3 && !flat) r.Fail(at + ".size", "[width, height, depth] or [width, depth]");
      float v[3];
      for (std::size_t k = 0; k < s.size(); ++k) {
        if (!s[k].is_number() || s[k].get<double>() <= 0 || s[k].get<double>() > kMaxSize) {
          r.Fail(at + ".size[" + std::to_string(k) + "]", "a size in metres above 0");
        }
        v[k] = s[k].get<float>();
      }
      // A two-number size leaves out the height: [8, 12] becomes width 8, height 0, depth 12.
      c.Size = flat ? Vector3{v[0], 0, v[1]} : Vector3{v[0], v[1], v[2]};
      // Buildings and structure pieces take their collider's height from Size.y, so the flat form
      // is refused for them.
      if (flat && (IsBuilding(c.Kind) || In(c.Kind, kStructure))) {
        r.Fail(at + ".size", "[width, height, depth]");
      }
    }
    const bool linear = c.Kind == "fence" || c.Kind == "hedge" || c.Kind == "bridge";
    // With no fallback the reader fails on a missing field, so fences, hedges and bridges must
    // state a length; other kinds get 0. Width below follows the same pattern, and a bridge needs
    // both.
    c.Length = static_cast<float>(
        r.Number(o, at, "length", linear ? std::nullopt : std::optional(0.0), 0, kMaxSize));
    const bool wide = c.Kind == "bridge" || c.Kind == "gate" || c.Kind == "crossing";
    c.Width = static_cast<float>(
        r.Number(o, at, "width", wide ? std::nullopt : std::optional(0.0), 0, kMaxSize));
    if (o.contains("tint")) {
      const std::string hex = r.String(o, at, "tint", {});
      // Without a "tint" field the colour stays white.
      if (!ParseHex(hex, c.Tint)) r.Fail(at + ".tint", "a colour \"#RRGGBB\"");
    }
    objects.push_back(std::move(c));
  }
  return objects;
}

}  // namespace sb
