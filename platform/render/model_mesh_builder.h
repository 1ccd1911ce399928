#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/matrix4.h"
#include "platform/math/vector3.h"
#include "platform/render/model_mesh.h"

namespace sb {

// Builds a model's triangles from solid parts. Each part is made in its own frame (centred on
// its origin) and placed in the model with `Place`; its triangles go to the current node.
// Triangles wind counter-clockwise seen from outside, by the right-hand rule of the world's axes.
class ModelMeshBuilder {
 public:
  struct Paint {
    std::uint8_t Color[4] = {255, 255, 255, 255};
    Surface Pattern = Surface::Plain;
    Lamp LampKind = Lamp::None;
    bool Tintable = false;
    std::uint8_t Gloss = 0;
  };
  struct Point2 {
    float x = 0, y = 0;
  };

  // How finely curved shapes are cut: `Far` for the mesh drawn beyond the quality's detail
  // distance and into the sun's shadow map (half the segments, rounded edges as one bevel).
  enum class Detail { Full, Far };

  explicit ModelMeshBuilder(std::string name, Detail detail = Detail::Full);

  // A node whose pivot sits at `pivot` (model metres); later parts go into it until the next
  // `UseNode`. Returns its index. The body is node 0.
  int AddNode(const std::string& name, int parent, Vector3 pivot);
  ModelNode& Node(int index) { return nodes_[static_cast<std::size_t>(index)].Info; }
  void UseNode(int index) { current_ = index; }
  // Where the next parts sit in the model: their frame's origin and rotation.
  void Place(Vector3 at, const Quaternion& rotation);

  void Box(Vector3 size, const Paint& paint);
  void RoundedBox(Vector3 size, float radius, const Paint& paint);
  // Along its local Y; `radiusTop` differs from `radius` for a cone or a taper.
  void Cylinder(float radius, float radiusTop, float length, int segments, const Paint& paint);
  // An ellipsoid of the given diameters.
  void Sphere(Vector3 size, int segments, const Paint& paint);
  // A box whose top slopes from full height at its back (−Z) to nothing at its front (+Z).
  void Wedge(Vector3 size, const Paint& paint);
  // A simple polygon in the XY plane (either winding), pushed `depth` along Z, centred.
  void Extrusion(const std::vector<Point2>& outline, float depth, const Paint& paint);
  // A profile of (radius, height) points turned about the Y axis.
  void Lathe(const std::vector<Point2>& profile, int segments, const Paint& paint);

  std::size_t VertexCount() const;
  ModelMesh Finish();

 private:
  struct NodeBuild {
    ModelNode Info;
    Vector3 ModelPivot;
    std::vector<ModelVertex> Vertices;
  };
  void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 na, Vector3 nb, Vector3 nc,
                const Paint& paint);
  void FlatTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, const Paint& paint);
  void FlatQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward, const Paint& paint);
  void Emit(Vector3 p, Vector3 n, const Paint& paint);

  // Segments for a curve asked for with `segments`, at this builder's detail.
  int Segments(int segments) const;

  std::string name_;
  Detail detail_;
  std::vector<NodeBuild> nodes_;
  int current_ = 0;
  Matrix4 place_;
  Quaternion rotation_;
};

}  // namespace sb
