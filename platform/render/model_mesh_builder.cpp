/*
 * Builds a mesh from simple solids, gathering triangles separately for each node and joining them
 * at the end. Each shape computes corners and outward normals in its own frame and hands them to
 * Triangle, which settles the winding, then to Emit, which applies the current placement and
 * stores the vertex relative to the current node's pivot. Placement and node therefore have to be
 * set before a shape is added. Finish comes last, since it empties the builder.
 */
#include "platform/render/model_mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace sb {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Twice the signed area of triangle o, a, b: positive when it runs counter-clockwise. (0,0),
// (1,0), (0,1) gives 1; swapping the last two gives -1.
float Cross2(ModelMeshBuilder::Point2 o, ModelMeshBuilder::Point2 a, ModelMeshBuilder::Point2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Sums the cross products of successive corners, the last one joined to the first. The unit square
// gives 2 / 2 = 1 counter-clockwise and -1 clockwise.
float SignedArea(const std::vector<ModelMeshBuilder::Point2>& p) {
  float a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const auto& u = p[i];
    const auto& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

// Expects a, b, c counter-clockwise. Points on an edge count as inside, so a corner touching a
// candidate ear also blocks it.
bool Inside(ModelMeshBuilder::Point2 p, ModelMeshBuilder::Point2 a, ModelMeshBuilder::Point2 b,
            ModelMeshBuilder::Point2 c) {
  return Cross2(a, b, p) >= 0 && Cross2(b, c, p) >= 0 && Cross2(c, a, p) >= 0;
}

// Ear clipping of a simple polygon wound counter-clockwise: index triples.
std::vector<int> Triangulate(const std::vector<ModelMeshBuilder::Point2>& p) {
  std::vector<int> left(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) left[i] = static_cast<int>(i);
  std::vector<int> out;
  std::size_t guard = 0;
  // Each pass removes one corner, so n points give n - 2 triangles. A square first yields 3,0,1
  // and then the remaining 1,2,3. The guard bounds the number of passes.
  while (left.size() > 3 && guard++ < p.size() * p.size()) {
    bool clipped = false;
    for (std::size_t i = 0; i < left.size(); ++i) {
      const int a = left[(i + left.size() - 1) % left.size()], b = left[i],
                c = left[(i + 1) % left.size()];
      if (Cross2(p[a], p[b], p[c]) <= 0) continue;  // a reflex corner is no ear
      bool empty = true;
      for (int k : left) {
        if (k != a && k != b && k != c && Inside(p[k], p[a], p[b], p[c])) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.insert(out.end(), {a, b, c});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      // The erase has shifted the indices and given the neighbours new corners, so the search
      // starts over.
      break;
    }
    if (!clipped) break;  // not simple: what is left is dropped rather than drawn wrong
  }
  if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
  return out;
}

}  // namespace

ModelMeshBuilder::ModelMeshBuilder(std::string name, Detail detail)
    : name_(std::move(name)), detail_(detail) {
  // The body always sits at index 0, which gives AddNode a valid parent to fall back on.
  nodes_.push_back({});
  nodes_[0].Info.Name = "body";
}

int ModelMeshBuilder::Segments(int segments) const {
  if (detail_ == Detail::Full) return segments;
  // Half as many, at least eight, and a multiple of four so that the coarse outline still
  // reaches the shape's full width along both of its axes (a tree's crown must not shrink).
  return std::min(segments, std::max(8, segments / 2 / 4 * 4));
}

// Takes the pivot in model space and stores its offset from the parent's: with a parent at height
// 1, a pivot at 1.5 is kept as 0.5. The parent has to be added first, as a larger index is clamped
// to the newest node and a negative one to the body. Parents thus always precede their children in
// the list.
int ModelMeshBuilder::AddNode(const std::string& name, int parent, Vector3 pivot) {
  NodeBuild n;
  n.Info.Name = name;
  n.Info.Parent = std::clamp(parent, 0, static_cast<int>(nodes_.size()) - 1);
  n.ModelPivot = pivot;
  n.Info.Pivot = pivot - nodes_[static_cast<std::size_t>(n.Info.Parent)].ModelPivot;
  nodes_.push_back(std::move(n));
  return static_cast<int>(nodes_.size()) - 1;
}

void ModelMeshBuilder::Place(Vector3 at, const Quaternion& rotation) {
  // The scale stays at one, so radii and sizes keep their length in metres. The rotation is also
  // kept by itself because normals must turn without being shifted.
  place_ = Matrix4::TRS(at, rotation, Vector3::One());
  rotation_ = rotation;
}

// Adds a single vertex to the current node; the vertices form triangles only because Triangle
// calls this three times. The placement is in model space, not the node's frame, hence the
// subtraction: a point placed at height 1 on a node whose pivot is at 0.4 is stored at 0.6.
void ModelMeshBuilder::Emit(Vector3 p, Vector3 n, const Paint& paint) {
  NodeBuild& node = nodes_[static_cast<std::size_t>(current_)];
  const Vector3 at = place_.TransformPoint(p) - node.ModelPivot;
  const Vector3 normal = (rotation_ * n).Normalized();
  ModelVertex v{};
  v.Position[0] = at.x;
  v.Position[1] = at.y;
  v.Position[2] = at.z;
  v.Normal[0] = normal.x;
  v.Normal[1] = normal.y;
  v.Normal[2] = normal.z;
  std::copy(std::begin(paint.Color), std::end(paint.Color), v.Color);
  v.Paint = paint.Pattern;
  v.LampKind = paint.LampKind;
  v.Tintable = paint.Tintable ? 1 : 0;
  v.Gloss = paint.Gloss;
  node.Vertices.push_back(v);
}

void ModelMeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 na, Vector3 nb, Vector3 nc,
                                const Paint& paint) {
  const Vector3 face = Vector3::Cross(b - a, c - a);
  // Drops triangles with practically no area, such as those at a cone's tip, where two corners
  // coincide. The shapes rely on this and emit them without checking.
  if (face.SqrMagnitude() < 1e-14f) return;
  // The winding is made to agree with the normals, so shapes may pass corners in either order as
  // long as their normals point outward. Normals are swapped along with their corners.
  if (Vector3::Dot(face, na + nb + nc) < 0) {
    std::swap(b, c);
    std::swap(nb, nc);
  }
  Emit(a, na, paint);
  Emit(b, nb, paint);
  Emit(c, nc, paint);
}

void ModelMeshBuilder::FlatTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward,
                                    const Paint& paint) {
  Triangle(a, b, c, outward, outward, outward, paint);
}

// Splits along the diagonal a-c, so the corners must be given in order around the edge; a crossed
// order would overlap the halves.
void ModelMeshBuilder::FlatQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward,
                                const Paint& paint) {
  FlatTriangle(a, b, c, outward, paint);
  FlatTriangle(a, c, d, outward, paint);
}

void ModelMeshBuilder::Box(Vector3 size, const Paint& paint) {
  const Vector3 h = size * 0.5f;
  const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
  // Axis k is the face's normal and the other two span it. For size (2, 1, 4) and k = 0, the faces
  // lie at x = ±1 and reach ±0.5 in y and ±2 in z.
  for (int k = 0; k < 3; ++k) {
    const Vector3 u = axes[(k + 1) % 3], v = axes[(k + 2) % 3];
    const float hu = Vector3::Dot(h, u), hv = Vector3::Dot(h, v), hn = Vector3::Dot(h, axes[k]);
    for (float s : {-1.0f, 1.0f}) {
      const Vector3 n = axes[k] * s, c = n * hn;
      FlatQuad(c - u * hu - v * hv, c + u * hu - v * hv, c + u * hu + v * hv, c - u * hu + v * hv,
               n, paint);
    }
  }
}

void ModelMeshBuilder::RoundedBox(Vector3 size, float radius, const Paint& paint) {
  const Vector3 h = size * 0.5f;
  // The radius can't exceed the smallest half size, or the inner box would turn inside out: size
  // (2, 1, 4) with radius 0.8 uses 0.5.
  const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  // Without a radius, a point and its clamped copy would coincide on the flat faces and leave no
  // direction for the normal.
  if (r <= 1e-4f) {
    Box(size, paint);
    return;
  }
  const float ext[3] = {h.x, h.y, h.z};
  const float in[3] = {h.x - r, h.y - r, h.z - r};
  // Grid lines across a face: the flat middle plus two steps through each rounded band.
  const bool far = detail_ == Detail::Far;
  auto ticks = [r, far](float half, float inner) {
    if (far) return std::vector<float>{-half, -inner, inner, half};  // one bevel
    // For a half size of 1 and a radius of 0.2, the ticks are ±0.8, ±0.876 and ±1. The middle step
    // lies about 21 degrees round the curve, close to half of the 45 that this face covers.
    const float t = r * 0.38f;
    return std::vector<float>{-half, -inner - t, -inner, inner, inner + t, half};
  };
  // Projects a point of the sharp box onto the rounded one: clamping finds the nearest point of
  // the inner box, and the surface lies r away from it in that direction. Neighbouring faces pass
  // the same points along their common edge and so get equal positions and normals there, which
  // leaves no gap or crease.
  auto surface = [&](float q[3], Vector3& p, Vector3& n) {
    float c[3];
    for (int i = 0; i < 3; ++i) c[i] = std::clamp(q[i], -in[i], in[i]);
    Vector3 d{q[0] - c[0], q[1] - c[1], q[2] - c[2]};
    d = d.Normalized();
    n = d;
    p = Vector3{c[0], c[1], c[2]} + d * r;
  };
  for (int k = 0; k < 3; ++k) {
    const int iu = (k + 1) % 3, iv = (k + 2) % 3;
    const std::vector<float> tu = ticks(ext[iu], in[iu]), tv = ticks(ext[iv], in[iv]);
    for (float s : {-1.0f, 1.0f}) {
      for (std::size_t a = 0; a + 1 < tu.size(); ++a) {
        for (std::size_t b = 0; b + 1 < tv.size(); ++b) {
          Vector3 p[4], n[4];
          const float us[4] = {tu[a], tu[a + 1], tu[a + 1], tu[a]};
          const float vs[4] = {tv[b], tv[b], tv[b + 1], tv[b + 1]};
          for (int i = 0; i < 4; ++i) {
            float q[3];
            q[k] = s * ext[k];
            q[iu] = us[i];
            q[iv] = vs[i];
            surface(q, p[i], n[i]);
          }
          Triangle(p[0], p[1], p[2], n[0], n[1], n[2], paint);
          Triangle(p[0], p[2], p[3], n[0], n[2], n[3], paint);
        }
      }
    }
  }
}

void ModelMeshBuilder::Cylinder(float radius, float radiusTop, float length, int segments,
                                const Paint& paint) {
  const int n = Segments(std::clamp(segments, 3, 64));
  const float y0 = -length / 2, y1 = length / 2;
  // Tilts the side normals by the taper so that they stand square to the wall. Radius 1 narrowing
  // to 0 over length 2 gives 0.5. A zero length would divide by zero and counts as no taper.
  const float slope = length > 0 ? (radius - radiusTop) / length : 0;
  for (int i = 0; i < n; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(n);
    const Vector3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
    const Vector3 n0 = Vector3{d0.x, slope, d0.z}.Normalized();
    const Vector3 n1 = Vector3{d1.x, slope, d1.z}.Normalized();
    const Vector3 b0 = d0 * radius + Vector3{0, y0, 0}, b1 = d1 * radius + Vector3{0, y0, 0};
    const Vector3 t0 = d0 * radiusTop + Vector3{0, y1, 0}, t1 = d1 * radiusTop + Vector3{0, y1, 0};
    Triangle(b0, b1, t1, n0, n1, n1, paint);
    Triangle(b0, t1, t0, n0, n1, n0, paint);
    // The caps are fans around the axis with their own flat normals, which keeps the rim sharp. An
    // end that tapers to a point gets none.
    if (radius > 1e-4f) FlatTriangle({0, y0, 0}, b1, b0, -Vector3::Up(), paint);
    if (radiusTop > 1e-4f) FlatTriangle({0, y1, 0}, t0, t1, Vector3::Up(), paint);
  }
}

void ModelMeshBuilder::Sphere(Vector3 size, int segments, const Paint& paint) {
  const int n = Segments(std::clamp(segments, 4, 48));
  // Half as many rings as segments keeps the steps alike in both directions, 16 giving 8; at least
  // three leave a band between the two poles.
  const int rings = std::max(n / 2, 3);
  const Vector3 h = size * 0.5f;
  auto point = [&](int ring, int seg, Vector3& p, Vector3& normal) {
    const float lat = -kPi / 2 + kPi * static_cast<float>(ring) / static_cast<float>(rings);
    const float lon = 2 * kPi * static_cast<float>(seg) / static_cast<float>(n);
    const Vector3 unit{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
    p = Vector3::Scale(unit, h);
    // Dividing by the half sizes keeps the normal square to a stretched sphere, where the
    // direction from the centre would lean. The lower limit avoids a division by zero when an axis
    // is flat.
    normal = Vector3{unit.x / std::max(h.x, 1e-4f), unit.y / std::max(h.y, 1e-4f),
                     unit.z / std::max(h.z, 1e-4f)}
                 .Normalized();
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < n; ++s) {
      Vector3 p[4], q[4];
      point(r, s, p[0], q[0]);
      point(r, s + 1, p[1], q[1]);
      point(r + 1, s + 1, p[2], q[2]);
      point(r + 1, s, p[3], q[3]);
      Triangle(p[0], p[1], p[2], q[0], q[1], q[2], paint);
      Triangle(p[0], p[2], p[3], q[0], q[2], q[3], paint);
    }
  }
}

// Full height at the back (-Z), falling to the bottom edge at the front (+Z).
void ModelMeshBuilder::Wedge(Vector3 size, const Paint& paint) {
  const Vector3 h = size * 0.5f;
  const Vector3 bbl{-h.x, -h.y, -h.z}, bbr{h.x, -h.y, -h.z}, bfl{-h.x, -h.y, h.z},
      bfr{h.x, -h.y, h.z}, tbl{-h.x, h.y, -h.z}, tbr{h.x, h.y, -h.z};
  FlatQuad(bbl, bbr, bfr, bfl, -Vector3::Up(), paint);
  FlatQuad(bbl, bbr, tbr, tbl, -Vector3::Forward(), paint);
  // Height 1 and length 2 give (0, 2, 1), which is square to the falling edge (0, -1, 2): -2 + 2 =
  // 0.
  const Vector3 slope = Vector3{0, size.z, size.y}.Normalized();
  FlatQuad(tbl, tbr, bfr, bfl, slope, paint);
  FlatTriangle(bbl, bfl, tbl, -Vector3::Right(), paint);
  FlatTriangle(bbr, bfr, tbr, Vector3::Right(), paint);
}

void ModelMeshBuilder::Extrusion(const std::vector<Point2>& outline, float depth,
                                 const Paint& paint) {
  if (outline.size() < 3) return;
  std::vector<Point2> p = outline;
  // Both Triangulate and the wall normals below depend on a counter-clockwise outline, so a
  // clockwise one is turned round here.
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  const float z = depth / 2;
  const std::vector<int> tris = Triangulate(p);
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const Point2 a = p[static_cast<std::size_t>(tris[i])],
                 b = p[static_cast<std::size_t>(tris[i + 1])],
                 c = p[static_cast<std::size_t>(tris[i + 2])];
    FlatTriangle({a.x, a.y, z}, {b.x, b.y, z}, {c.x, c.y, z}, Vector3::Forward(), paint);
    FlatTriangle({a.x, a.y, -z}, {b.x, b.y, -z}, {c.x, c.y, -z}, -Vector3::Forward(), paint);
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Point2 a = p[i], b = p[(i + 1) % p.size()];
    // The edge turned a quarter clockwise points outward: the bottom edge from (0,0) to (1,0)
    // gives (0,-1).
    const Vector3 out = Vector3{b.y - a.y, a.x - b.x, 0}.Normalized();
    FlatQuad({a.x, a.y, -z}, {b.x, b.y, -z}, {b.x, b.y, z}, {a.x, a.y, z}, out, paint);
  }
}

// Turns a profile around the Y axis, x being the radius and y the height. Only the profile's own
// edges make surface, so an end that should be closed needs a point on the axis.
void ModelMeshBuilder::Lathe(const std::vector<Point2>& profile, int segments, const Paint& paint) {
  const int n = Segments(std::clamp(segments, 3, 64));
  for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
    const Point2 a = profile[k], b = profile[k + 1];
    // Outward in the profile's plane; a profile drawn downwards still faces out.
    Point2 out{b.y - a.y, a.x - b.x};
    // An edge rising from (1,0) to (1,2) gives (2,0) and is kept; drawn downwards it gives (-2,0)
    // and is flipped. A level edge has no x part, so its direction decides: drawn away from the
    // axis it faces down, towards the axis up.
    if ((a.x + b.x) * out.x < 0 || (out.x == 0 && out.y == 0)) out = {-out.x, -out.y};
    for (int i = 0; i < n; ++i) {
      const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
      const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(n);
      const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
      const Vector3 n0 = Vector3{out.x * c0, out.y, out.x * s0}.Normalized();
      const Vector3 n1 = Vector3{out.x * c1, out.y, out.x * s1}.Normalized();
      const Vector3 p00{a.x * c0, a.y, a.x * s0}, p01{a.x * c1, a.y, a.x * s1};
      const Vector3 p10{b.x * c0, b.y, b.x * s0}, p11{b.x * c1, b.y, b.x * s1};
      Triangle(p00, p01, p11, n0, n1, n1, paint);
      Triangle(p00, p11, p10, n0, n1, n0, paint);
    }
  }
}

std::size_t ModelMeshBuilder::VertexCount() const {
  std::size_t n = 0;
  for (const NodeBuild& node : nodes_) n += node.Vertices.size();
  return n;
}

ModelMesh ModelMeshBuilder::Finish() {
  ModelMesh mesh;
  mesh.Name = name_;
  constexpr float kBig = std::numeric_limits<float>::max();
  // The limits start inverted so that the first vertex sets both.
  Vector3 lo{kBig, kBig, kBig}, hi{-kBig, -kBig, -kBig};
  for (NodeBuild& node : nodes_) {
    node.Info.First = static_cast<std::uint32_t>(mesh.Vertices.size());
    node.Info.Count = static_cast<std::uint32_t>(node.Vertices.size());
    float top = -kBig, bottom = kBig;
    for (const ModelVertex& v : node.Vertices) {
      // Adding the pivot back returns the vertex to model space, where the bounds are measured;
      // the radius below uses the stored heights, since a pivot shift doesn't alter their
      // difference.
      const Vector3 p = Vector3{v.Position[0], v.Position[1], v.Position[2]} + node.ModelPivot;
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      top = std::max(top, v.Position[1]);
      bottom = std::min(bottom, v.Position[1]);
    }
    // A wheel rolls on the radius of what hangs on its pivot.
    node.Info.Radius = node.Vertices.empty() ? 0 : (top - bottom) / 2;
    mesh.Vertices.insert(mesh.Vertices.end(), node.Vertices.begin(), node.Vertices.end());
    mesh.Nodes.push_back(std::move(node.Info));
  }
  // With no vertices the limits would still be inverted, so an empty model gets bounds of zero
  // size.
  if (mesh.Vertices.empty()) lo = hi = Vector3::Zero();
  mesh.BoundsMin = lo;
  mesh.BoundsMax = hi;
  // The body node goes too, and both Emit and AddNode index this list, so another model needs a
  // new builder.
  nodes_.clear();
  return mesh;
}

}  // namespace sb
