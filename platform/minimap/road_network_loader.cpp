/*
 * Turns the JSON text of a road network into a RoadNetwork, or stops at the first broken field
 * with an exception naming it. Load checks the file's size, reads it and hands the text to Parse,
 * which reads nodes, then roads, then forbidden turns. That order matters: roads name nodes by id,
 * and turns are checked against the finished road list. Ids become positions in the node vector,
 * so the constructor, which trusts its indices, receives only indices that exist. Reader carries
 * the file name and does the typed, range-checked look-ups behind the error messages.
 */
#include "platform/minimap/road_network_loader.h"

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace sb {
namespace {

using nlohmann::json;

// The limit is inclusive: a file of exactly 8388608 bytes is still read. The message in Load
// spells the size out as text, so change both together.
constexpr std::uintmax_t kMaxFileBytes = 8 << 20;
constexpr int kMaxLanes = 4;
constexpr double kMaxSpeedKmh = 130;
constexpr double kMaxCoordinate = 100000;
constexpr double kMaxHeight = 1000;
// Shorter than this a road has no room for a lane.
constexpr double kMinRoadLength = 0.5;

// Holds the file name by reference, so a Reader must not outlive the string it was made from; in
// Parse that is the caller's argument.
struct Reader {
  const std::string& file;

  static std::string Join(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
  }

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw std::runtime_error(file + ": " + field + ": " + what);
  }

  const json& Field(const json& o, const std::string& path, const char* key) const {
    if (!o.contains(key)) Fail(Join(path, key), "missing");
    return o[key];
  }
  // Both bounds are inclusive. The finite test comes first because NaN would pass both
  // comparisons.
  double Number(const json& o, const std::string& path, const char* key, double lo,
                double hi) const {
    const json& v = Field(o, path, key);
    if (!v.is_number()) Fail(Join(path, key), "expected a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) {
      std::ostringstream range;
      range << "expected a number from " << lo << " to " << hi;
      Fail(Join(path, key), range.str());
    }
    return d;
  }
  // The fallback applies only when the key is absent. A key that is present but null or of the
  // wrong type still fails, and the fallback itself is not range-checked.
  double Number(const json& o, const std::string& path, const char* key, double lo, double hi,
                double fallback) const {
    return o.contains(key) ? Number(o, path, key, lo, hi) : fallback;
  }
  bool Bool(const json& o, const std::string& path, const char* key, bool fallback) const {
    if (!o.contains(key)) return fallback;
    if (!o[key].is_boolean()) Fail(Join(path, key), "expected true or false");
    return o[key].get<bool>();
  }
  std::string Id(const json& o, const std::string& path, const char* key) const {
    const json& v = Field(o, path, key);
    // The type test must come first: get<std::string>() on another type throws the JSON library's
    // own exception, without the file and field.
    if (!v.is_string() || v.get<std::string>().empty()) {
      Fail(Join(path, key), "expected a non-empty string");
    }
    return v.get<std::string>();
  }
  const json& List(const json& root, const char* key, bool required) const {
    // Static because a reference to it is returned; a local array would be gone before the caller
    // loops over it.
    static const json empty = json::array();
    if (!root.contains(key)) {
      if (required) Fail(key, "missing");
      return empty;
    }
    if (!root[key].is_array()) Fail(key, "expected a list");
    return root[key];
  }
  static std::string At(const char* list, std::size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
  }
};

// A missing kind means a junction. A value that isn't a string is treated like an unknown word, so
// both end in the same message; matching is case-sensitive.
RoadNetwork::NodeKind KindOf(const Reader& r, const json& o, const std::string& path) {
  static const std::map<std::string, RoadNetwork::NodeKind> kinds = {
      {"junction", RoadNetwork::NodeKind::Junction},
      {"bend", RoadNetwork::NodeKind::Bend},
      {"roundabout", RoadNetwork::NodeKind::Roundabout},
      {"end", RoadNetwork::NodeKind::End}};
  if (!o.contains("kind")) return RoadNetwork::NodeKind::Junction;
  const json& v = o["kind"];
  const auto found = v.is_string() ? kinds.find(v.get<std::string>()) : kinds.end();
  if (found == kinds.end()) {
    r.Fail(path + ".kind", "expected \"junction\", \"bend\", \"roundabout\" or \"end\"");
  }
  return found->second;
}

}  // namespace

RoadNetwork RoadNetworkLoader::Parse(const std::string& text, const std::string& fileName) {
  const Reader r{fileName};
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) r.Fail("(top level)", "expected a JSON object");
  const float laneWidth = static_cast<float>(r.Number(root, "", "laneWidth", 1, 10, 3.5));

  std::vector<RoadNetwork::Node> nodes;
  std::map<std::string, int> nodeIndex;
  const json& nodeList = r.List(root, "nodes", true);
  for (std::size_t i = 0; i < nodeList.size(); ++i) {
    const std::string path = Reader::At("nodes", i);
    const json& o = nodeList[i];
    if (!o.is_object()) r.Fail(path, "expected an object");
    RoadNetwork::Node node;
    node.Id = r.Id(o, path, "id");
    if (nodeIndex.contains(node.Id)) r.Fail(path + ".id", "\"" + node.Id + "\" is used twice");
    node.Position = {static_cast<float>(r.Number(o, path, "x", -kMaxCoordinate, kMaxCoordinate)),
                     static_cast<float>(r.Number(o, path, "y", -kMaxHeight, kMaxHeight, 0)),
                     static_cast<float>(r.Number(o, path, "z", -kMaxCoordinate, kMaxCoordinate))};
    node.Kind = KindOf(r, o, path);
    node.Signals = r.Bool(o, path, "signals", false);
    // The size before the push is the index this node is about to get. The id must be stored here,
    // before the node is moved away.
    nodeIndex[node.Id] = static_cast<int>(nodes.size());
    nodes.push_back(std::move(node));
  }

  auto nodeNamed = [&](const json& o, const std::string& path, const char* key) {
    const std::string id = r.Id(o, path, key);
    const auto found = nodeIndex.find(id);
    if (found == nodeIndex.end()) r.Fail(Reader::Join(path, key), "unknown node \"" + id + "\"");
    return found->second;
  };

  std::vector<RoadNetwork::Road> roads;
  std::set<std::string> roadIds;
  std::map<std::pair<int, int>, std::string> roadBetween;  // node pair, smaller index first
  const json& roadList = r.List(root, "roads", true);
  for (std::size_t i = 0; i < roadList.size(); ++i) {
    const std::string path = Reader::At("roads", i);
    const json& o = roadList[i];
    if (!o.is_object()) r.Fail(path, "expected an object");
    RoadNetwork::Road road;
    road.Id = r.Id(o, path, "id");
    if (!roadIds.insert(road.Id).second) {
      r.Fail(path + ".id", "\"" + road.Id + "\" is used twice");
    }
    road.From = nodeNamed(o, path, "from");
    road.To = nodeNamed(o, path, "to");
    const Vector3 span = nodes[road.To].Position - nodes[road.From].Position;
    // Measured on the plan, without height: nodes at (0, 0, 0) and (0, 3, 0) are refused although
    // they are 3 m apart. This also catches a road whose two ends are the same node.
    if (Vector3{span.x, 0, span.z}.Magnitude() < kMinRoadLength) {
      r.Fail(path, "road of zero length (its nodes are at the same place on the plan)");
    }
    // Ordering the pair makes direction irrelevant: roads 2 to 5 and 5 to 2 both give the key (2,
    // 5), so even two opposite one-way roads between the same nodes are refused. The result refers
    // to the fields of `road`, so it is valid only while `road` lives and its ends stay unchanged.
    const auto pair = std::minmax(road.From, road.To);
    if (const auto twin = roadBetween.find(pair); twin != roadBetween.end()) {
      r.Fail(path, "joins the same nodes as road \"" + twin->second + "\"");
    }
    roadBetween[pair] = road.Id;
    // Number alone would accept 2.5 and the cast would cut it to 2. A value written as 2.0 is
    // refused too, since JSON parsing stores it as a floating-point number.
    if (o.contains("lanes") && !o["lanes"].is_number_integer()) {
      r.Fail(path + ".lanes", "expected a whole number of lanes");
    }
    road.Lanes = static_cast<int>(r.Number(o, path, "lanes", 1, kMaxLanes, 1));
    road.SpeedKmh = static_cast<float>(r.Number(o, path, "speed", 5, kMaxSpeedKmh, 40));
    road.OneWay = r.Bool(o, path, "oneWay", false);
    road.Traffic = r.Bool(o, path, "traffic", true);
    roads.push_back(std::move(road));
  }

  // True if one can drive from `from` to `to`: a one-way road counts only in its own direction, a
  // two-way road in both.
  auto hasRoad = [&](int from, int to) {
    for (const RoadNetwork::Road& road : roads) {
      if (road.From == from && road.To == to) return true;
      if (!road.OneWay && road.From == to && road.To == from) return true;
    }
    return false;
  };
  std::vector<RoadNetwork::NoTurn> noTurns;
  const json& turnList = r.List(root, "noTurns", false);
  for (std::size_t i = 0; i < turnList.size(); ++i) {
    const std::string path = Reader::At("noTurns", i);
    const json& o = turnList[i];
    if (!o.is_object()) r.Fail(path, "expected an object");
    RoadNetwork::NoTurn turn{nodeNamed(o, path, "at"), nodeNamed(o, path, "from"),
                             nodeNamed(o, path, "to")};
    // Both legs of the manoeuvre must be drivable. With a one-way road from A to B, a ban at A
    // coming from B is refused, because nothing arrives that way. `from` and `to` may be the same
    // node if a two-way road joins it to `at`.
    if (!hasRoad(turn.From, turn.At)) {
      r.Fail(path + ".from",
             "no road leads from \"" + nodes[turn.From].Id + "\" to \"" + nodes[turn.At].Id + "\"");
    }
    if (!hasRoad(turn.At, turn.To)) {
      r.Fail(path + ".to",
             "no road leads from \"" + nodes[turn.At].Id + "\" to \"" + nodes[turn.To].Id + "\"");
    }
    noTurns.push_back(turn);
  }
  return RoadNetwork(laneWidth, std::move(nodes), std::move(roads), noTurns);
}

RoadNetwork RoadNetworkLoader::Load(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  // The size is checked before reading, so an oversized file never gets into memory. The
  // error_code overload keeps a missing file from raising a filesystem exception in place of the
  // runtime_error below.
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw std::runtime_error(name + ": cannot be read (" + ec.message() + ")");
  if (size > kMaxFileBytes) throw std::runtime_error(name + ": larger than 8 MiB");
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), name);
}

}  // namespace sb
