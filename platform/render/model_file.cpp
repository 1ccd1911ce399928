/*
 * Turns a JSON model description into a mesh. Load checks the file's size, reads it and passes the
 * text to Parse, which reads the materials once and then runs the same build twice, for the full
 * mesh and for the coarser one attached to it as Far. Each build declares the nodes first, because
 * parts refer to them by name, then adds a shape for each copy and repeat of each part. A value
 * that fails a check throws ModelFile::Error with the source and the field's path, so no
 * half-built mesh is returned.
 */
#include "platform/render/model_file.h"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/render/model_mesh_builder.h"

namespace sb {
namespace {

using nlohmann::json;

constexpr float kMaxExtent = 500;  // metres: the largest building is well inside this

// Typed access to JSON fields. A missing key gives the caller's fallback, while a key that is
// present with a wrong type or range throws.
class Reader {
 public:
  explicit Reader(std::string source) : source_(std::move(source)) {}

  // Being noreturn, it lets callers use a value straight after the check that guards it.
  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw ModelFile::Error(source_ + ": " + field + ": " + what);
  }

  // The fallback is not held to the range. Callers use this to spot a missing field: with a
  // fallback of -1 and a lower bound of 0, a written -1 is refused, so a negative result can only
  // mean the key was absent.
  float Number(const json& o, const std::string& key, const std::string& field, float fallback,
               float lo, float hi) const {
    // Must come before the lookup: operator[] on a const json object is undefined for a missing
    // key.
    if (!o.contains(key)) return fallback;
    const json& v = o[key];
    if (!v.is_number()) Fail(field + "." + key, "expected a number");
    const double d = v.get<double>();
    // Compared as a double, before narrowing, since a value such as 1e300 does not fit a float.
    // NaN would pass both comparisons, hence isfinite.
    if (!std::isfinite(d) || d < lo || d > hi) {
      Fail(field + "." + key,
           "expected a number from " + Text(lo) + " to " + Text(hi) + ", got " + Text(d));
    }
    return static_cast<float>(d);
  }

  // One range serves all three components, and the fallback is again returned unchecked.
  Vector3 Vec(const json& o, const std::string& key, const std::string& field, Vector3 fallback,
              float lo, float hi) const {
    if (!o.contains(key)) return fallback;
    const json& v = o[key];
    if (!v.is_array() || v.size() != 3) Fail(field + "." + key, "expected three numbers");
    float r[3];
    for (std::size_t i = 0; i < 3; ++i) {
      if (!v[i].is_number()) Fail(field + "." + key, "expected three numbers");
      const double d = v[i].get<double>();
      if (!std::isfinite(d) || d < lo || d > hi) {
        Fail(field + "." + key, "expected numbers from " + Text(lo) + " to " + Text(hi));
      }
      r[i] = static_cast<float>(d);
    }
    return {r[0], r[1], r[2]};
  }

  // The bounds allow negative coordinates; a shape that cannot take them checks for itself, as the
  // lathe does. `least` is the fewest points that shape can use.
  std::vector<ModelMeshBuilder::Point2> Points(const json& o, const std::string& field,
                                               std::size_t least) const {
    if (!o.contains("points") || !o["points"].is_array()) {
      Fail(field + ".points", "expected a list of [x, y] pairs");
    }
    std::vector<ModelMeshBuilder::Point2> out;
    for (const json& p : o["points"]) {
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
        Fail(field + ".points", "expected a list of [x, y] pairs");
      }
      const double x = p[0].get<double>(), y = p[1].get<double>();
      if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > kMaxExtent ||
          std::abs(y) > kMaxExtent) {
        Fail(field + ".points", "a point lies outside the model's " + Text(kMaxExtent) + " m");
      }
      out.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    if (out.size() < least || out.size() > 256) {
      Fail(field + ".points", "expected " + std::to_string(least) + " to 256 points");
    }
    return out;
  }

  std::string String(const json& o, const std::string& key, const std::string& field,
                     const std::string& fallback) const {
    if (!o.contains(key)) return fallback;
    if (!o[key].is_string()) Fail(field + "." + key, "expected a text");
    return o[key].get<std::string>();
  }

  // Stream formatting keeps messages short: 500 prints as "500", where std::to_string would give
  // "500.000000".
  static std::string Text(double d) {
    std::ostringstream s;
    s << d;
    return s.str();
  }

 private:
  std::string source_;
};

// Gives -1 for anything but a hex digit, which the caller must test before combining digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Each field is optional: an empty object gives opaque white, a plain surface, no lamp and no
// gloss.
ModelMeshBuilder::Paint ReadMaterial(const Reader& r, const json& m, const std::string& field) {
  if (!m.is_object()) r.Fail(field, "expected an object");
  ModelMeshBuilder::Paint paint;
  const std::string colour = r.String(m, "color", field, "#FFFFFF");
  // The length test also keeps the indices below in bounds, as the loop reads up to colour[6].
  if (colour.size() != 7 || colour[0] != '#') r.Fail(field + ".color", "expected #RRGGBB");
  for (int i = 0; i < 3; ++i) {
    // For "#1A2B3C" the first round reads '1' and 'A', giving 1 * 16 + 10 = 26 for red.
    const int hi = HexDigit(colour[1 + 2 * i]), lo = HexDigit(colour[2 + 2 * i]);
    if (hi < 0 || lo < 0) r.Fail(field + ".color", "expected #RRGGBB, got \"" + colour + "\"");
    paint.Color[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  paint.Color[3] = 255;
  const std::string surface = r.String(m, "surface", field, "plain");
  const auto s = SurfaceFromName(surface);
  if (!s) r.Fail(field + ".surface", "unknown surface \"" + surface + "\"");
  paint.Pattern = *s;
  const std::string lamp = r.String(m, "lamp", field, "none");
  const auto l = LampFromName(lamp);
  if (!l) r.Fail(field + ".lamp", "unknown lamp \"" + lamp + "\"");
  paint.LampKind = *l;
  if (m.contains("tint")) {
    if (!m["tint"].is_boolean()) r.Fail(field + ".tint", "expected true or false");
    paint.Tintable = m["tint"].get<bool>();
  }
  // The range 0 to 1 makes the result fit a byte; 0.5 becomes 127.5 and is rounded to 128.
  paint.Gloss = static_cast<std::uint8_t>(std::lround(r.Number(m, "gloss", field, 0, 0, 1) * 255));
  return paint;
}

// Lays a shape's own y axis along the named one: a quarter turn about z brings it onto the x axis,
// and one about x brings it onto the z axis.
Quaternion AxisTurn(const Reader& r, const json& part, const std::string& field) {
  const std::string axis = r.String(part, "axis", field, "y");
  if (axis == "y") return Quaternion::Identity();
  if (axis == "x") return Quaternion::AngleAxis(90, Vector3::Forward());
  if (axis == "z") return Quaternion::AngleAxis(90, Vector3::Right());
  r.Fail(field + ".axis", "expected \"x\", \"y\" or \"z\"");
}

// Reads the fields the named shape needs and adds it to the builder. UseNode and Place must have
// been called first to set where it goes.
void AddShape(const Reader& r, ModelMeshBuilder& b, const json& part, const std::string& field,
              const ModelMeshBuilder::Paint& paint) {
  const std::string shape = r.String(part, "shape", field, "");
  // Read before the shape is known, so a bad count is refused even on a box. The cast drops a
  // fraction: 12.9 gives 12.
  const int segments = static_cast<int>(r.Number(part, "segments", field, 12, 3, 48));
  if (shape == "box" || shape == "roundedBox" || shape == "wedge") {
    // Checked here because Vec would quietly return its fallback for a missing size.
    if (!part.contains("size")) r.Fail(field + ".size", "expected three numbers");
    const Vector3 size = r.Vec(part, "size", field, {}, 0.001f, kMaxExtent);
    if (shape == "box") b.Box(size, paint);
    if (shape == "wedge") b.Wedge(size, paint);
    if (shape == "roundedBox")
      b.RoundedBox(size, r.Number(part, "radius", field, 0.1f, 0, 50), paint);
  } else if (shape == "cylinder") {
    const float radius = r.Number(part, "radius", field, -1, 0, kMaxExtent);
    const float length = r.Number(part, "length", field, -1, 0.001f, kMaxExtent);
    if (radius < 0) r.Fail(field + ".radius", "a cylinder needs a radius");
    if (length < 0) r.Fail(field + ".length", "a cylinder needs a length");
    // Defaults to the lower radius, which gives straight sides; 0 narrows the top to a point.
    const float top = r.Number(part, "radiusTop", field, radius, 0, kMaxExtent);
    b.Cylinder(radius, top, length, segments, paint);
  } else if (shape == "sphere") {
    Vector3 size = r.Vec(part, "size", field, {-1, -1, -1}, 0.001f, kMaxExtent);
    // Still negative only when no size was written, so a size wins over a radius if both are
    // present. A radius of 2 becomes a size of 4 on each axis.
    if (size.x < 0) {
      const float radius = r.Number(part, "radius", field, -1, 0.001f, kMaxExtent);
      if (radius < 0) r.Fail(field + ".radius", "a sphere needs a radius or a size");
      size = Vector3::One() * (2 * radius);
    }
    b.Sphere(size, segments, paint);
  } else if (shape == "extrusion") {
    const auto points = r.Points(part, field, 3);
    const float depth = r.Number(part, "depth", field, -1, 0.001f, kMaxExtent);
    if (depth < 0) r.Fail(field + ".depth", "an extrusion needs a depth");
    b.Extrusion(points, depth, paint);
  } else if (shape == "lathe") {
    const auto points = r.Points(part, field, 2);
    // Here x is a distance from the axis, whereas an extrusion's outline may cross to negative x.
    for (const auto& p : points) {
      if (p.x < 0) r.Fail(field + ".points", "a lathe's radii cannot be negative");
    }
    b.Lathe(points, segments, paint);
  } else {
    r.Fail(field + ".shape",
           "expected box, roundedBox, cylinder, sphere, wedge, extrusion or lathe, got \"" + shape +
               "\"");
  }
}

}  // namespace

ModelMesh ModelFile::Load(const std::filesystem::path& file) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(file, ec);
  if (ec) throw Error(file.string() + ": cannot be read (" + ec.message() + ")");
  // Tested before reading, so an oversized file is never pulled into memory.
  if (bytes > kMaxFileBytes) throw Error(file.string() + ": larger than a model file may be");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error(file.string() + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  // The model is named after the file without its extension: "taxi.json" gives "taxi".
  return Parse(text.str(), file.string(), file.stem().string());
}

ModelMesh ModelFile::Parse(const std::string& text, const std::string& source,
                           const std::string& name) {
  const Reader r(source);
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    throw Error(source + ": not valid JSON (" + e.what() + ")");
  }
  if (!doc.is_object()) r.Fail("(top)", "expected an object with materials and parts");

  std::map<std::string, ModelMeshBuilder::Paint> materials;
  if (!doc.contains("materials") || !doc["materials"].is_object()) {
    r.Fail("materials", "expected an object of named materials");
  }
  for (const auto& [key, m] : doc["materials"].items()) {
    materials[key] = ReadMaterial(r, m, "materials." + key);
  }

  // The same parts twice: as written, and with coarser curves for afar.
  auto build = [&](ModelMeshBuilder::Detail detail) {
    ModelMeshBuilder b(name, detail);
    // Node indices belong to one builder, so the map starts afresh in each build. "body" is there
    // from the start, as the default parent and the default node of parts.
    std::map<std::string, int> nodes{{"body", 0}};
    std::map<std::string, Vector3> pivots{{"body", {}}};
    if (doc.contains("nodes")) {
      if (!doc["nodes"].is_array()) r.Fail("nodes", "expected a list");
      for (std::size_t i = 0; i < doc["nodes"].size(); ++i) {
        const json& n = doc["nodes"][i];
        const std::string field = "nodes[" + std::to_string(i) + "]";
        if (!n.is_object()) r.Fail(field, "expected an object");
        const std::string nodeName = r.String(n, "name", field, "");
        if (nodeName.empty()) r.Fail(field + ".name", "a node needs a name");
        if (nodes.contains(nodeName))
          r.Fail(field + ".name", "\"" + nodeName + "\" is named twice");
        const std::string parent = r.String(n, "parent", field, "body");
        // A parent must be listed before its children. This rules out cycles, and a node naming
        // itself is refused too, because its name is entered only at the end of the round.
        if (!nodes.contains(parent)) {
          r.Fail(field + ".parent", "no node \"" + parent + "\" before this one");
        }
        const Vector3 pivot = r.Vec(n, "pivot", field, {}, -kMaxExtent, kMaxExtent);
        const int index = b.AddNode(nodeName, nodes[parent], pivot);
        if (n.contains("open")) {
          const json& open = n["open"];
          if (!open.is_object()) r.Fail(field + ".open", "expected an object");
          b.Node(index).OpenRotate = r.Vec(open, "rotate", field + ".open", {}, -360, 360);
          b.Node(index).OpenMove =
              r.Vec(open, "move", field + ".open", {}, -kMaxExtent, kMaxExtent);
        }
        nodes[nodeName] = index;
      }
    }

    if (!doc.contains("parts") || !doc["parts"].is_array() || doc["parts"].empty()) {
      r.Fail("parts", "expected a list of at least one part");
    }
    if (doc["parts"].size() > kMaxParts) r.Fail("parts", "more than " + std::to_string(kMaxParts));
    for (std::size_t i = 0; i < doc["parts"].size(); ++i) {
      const json& part = doc["parts"][i];
      const std::string field = "parts[" + std::to_string(i) + "]";
      if (!part.is_object()) r.Fail(field, "expected an object");
      const std::string material = r.String(part, "material", field, "");
      const auto m = materials.find(material);
      if (m == materials.end()) r.Fail(field + ".material", "no material \"" + material + "\"");
      const std::string node = r.String(part, "node", field, "body");
      if (!nodes.contains(node)) r.Fail(field + ".node", "no node \"" + node + "\"");
      const Vector3 at = r.Vec(part, "at", field, {}, -kMaxExtent, kMaxExtent);
      const Vector3 turn = r.Vec(part, "rotate", field, {}, -360, 360);
      // The right-hand factor acts first: the shape is laid along its axis, then turned by
      // "rotate".
      const Quaternion rotation = Quaternion::Euler(turn) * AxisTurn(r, part, field);
      // "mirror": also the same part on the other side of the model (x → −x), in its own node.
      std::vector<std::pair<Vector3, std::string>> copies{{at, node}};
      if (part.contains("mirror")) {
        const std::string other = r.String(part, "mirror", field, "");
        // An empty text or "same" keeps the copy in the part's own node; another name moves it, as
        // when each side has a node of its own.
        const std::string mirrorNode = other.empty() || other == "same" ? node : other;
        if (!nodes.contains(mirrorNode))
          r.Fail(field + ".mirror", "no node \"" + mirrorNode + "\"");
        copies.emplace_back(Vector3{-at.x, at.y, at.z}, mirrorNode);
      }
      // A fraction is dropped, so 2.5 gives two copies. With "at" x = 1, a step of 2 along x and a
      // count of 3, the part stands at x = 1, 3 and 5.
      const int count = static_cast<int>(r.Number(part, "repeat", field, 1, 1, 200));
      const Vector3 step = r.Vec(part, "step", field, {}, -kMaxExtent, kMaxExtent);
      for (const auto& [place, nodeName] : copies) {
        // Looked up per copy, since the mirrored one may belong to a different node.
        b.UseNode(nodes[nodeName]);
        for (int k = 0; k < count; ++k) {
          const Vector3 where = place + step * static_cast<float>(k);
          // Mirroring in x keeps a turn about x and reverses those about y and z, so "rotate" (10,
          // 30, 5) becomes (10, -30, -5) for the copy at -x.
          const Quaternion turned = place.x == at.x ? rotation
                                                    : Quaternion::Euler(turn.x, -turn.y, -turn.z) *
                                                          AxisTurn(r, part, field);
          b.Place(where, turned);
          AddShape(r, b, part, field, m->second);
          // Tested after each shape, so a large repeat count stops at most one shape past the
          // limit instead of filling memory first.
          if (b.VertexCount() > kMaxVertices) {
            r.Fail(field, "the model grows past " + std::to_string(kMaxVertices) + " vertices");
          }
        }
      }
    }
    return b.Finish();
  };
  ModelMesh mesh = build(ModelMeshBuilder::Detail::Full);
  // Built from the same document by the same steps, so its nodes have the same names, order and
  // parents as the full mesh's. It is held as shared and const, so copies of the mesh can share
  // one Far.
  mesh.Far = std::make_shared<const ModelMesh>(build(ModelMeshBuilder::Detail::Far));
  return mesh;
}

}  // namespace sb
