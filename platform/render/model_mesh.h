#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vector3.h"
#include "platform/render/surface.h"

namespace sb {

// One vertex of a built model, laid out as the renderer uploads it.
struct ModelVertex {
  float Position[3];
  float Normal[3];
  std::uint8_t Color[4];  // sRGB, as the palette gives it
  Surface Paint = Surface::Plain;
  Lamp LampKind = Lamp::None;
  std::uint8_t Tintable = 0;  // takes the object's tint
  std::uint8_t Gloss = 0;     // 0 … 255: how much of the sun's highlight it shows
};
static_assert(sizeof(ModelVertex) == 32);

// A movable piece of a model ("wheel_fl", "door", "arm_l"): its triangles, stored relative to
// its pivot, and where the pivot sits inside its parent node. Node 0 is the model's body.
struct ModelNode {
  std::string Name;
  int Parent = -1;
  Vector3 Pivot;            // in the parent node's frame
  std::uint32_t First = 0;  // first vertex in ModelMesh::Vertices
  std::uint32_t Count = 0;
  // How the node moves when its part "opens" (a door, a stop arm, a gate's boom).
  Vector3 OpenRotate;  // degrees, pitch yaw roll
  Vector3 OpenMove;    // metres
  float Radius = 0;    // of a wheel: half its height, for rolling
};

// A model built from its parts: triangle lists per node, in metres, facing +Z, its origin on
// the ground at the centre of its footprint.
struct ModelMesh {
  std::string Name;
  std::vector<ModelVertex> Vertices;
  std::vector<ModelNode> Nodes;
  Vector3 BoundsMin, BoundsMax;
  // The same model with coarser curves (same nodes), for afar and for shadows; may be empty.
  std::shared_ptr<const ModelMesh> Far;

  // The node called `name`, or −1.
  int FindNode(const std::string& name) const {
    for (std::size_t i = 0; i < Nodes.size(); ++i) {
      if (Nodes[i].Name == name) return static_cast<int>(i);
    }
    return -1;
  }
  std::size_t TriangleCount() const { return Vertices.size() / 3; }
};

}  // namespace sb
