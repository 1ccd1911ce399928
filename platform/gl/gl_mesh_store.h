#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/model_mesh.h"

namespace sb {

// Every mesh the renderer draws, in one static vertex buffer with an index buffer: the models'
// nodes and the plain shapes of mesh renderers. A drawable is a range of the indices that
// instances are drawn with (`DrawInstanced`). Each drawable's vertices are stored once however
// many of its triangles share them: the driver shades a vertex once per draw however often its
// index repeats, and the software renderer shades vertices on the calling thread. Needs a
// current GL context.
class GlMeshStore {
 public:
  static constexpr int kFloatsPerInstance = 24;

  // A run of a drawable's triangles painted with one surface: the world shader is built once
  // per surface, so each run is drawn with the program that paints only its own pattern.
  // First and Count are in indices.
  struct Piece {
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
    Surface Paint = Surface::Plain;  // Plain: the instance's own surface
  };
  struct Drawable {
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
    // The same triangles for the depth pass, which reads positions only: every corner points
    // at the first stored vertex of its position, so a box's eight corners are shaded once
    // each instead of its 24 face vertices.
    std::uint32_t DepthFirst = 0;
    std::vector<Piece> Pieces;  // covering First … First + Count, one per surface
  };

  GlMeshStore();
  GlMeshStore(const GlMeshStore&) = delete;
  GlMeshStore& operator=(const GlMeshStore&) = delete;
  ~GlMeshStore();

  // Adds the nodes of `mesh` as drawables; returns the first one's index (the nodes follow in
  // order). Each node's triangles are grouped by surface. Uploaded at the next Bind.
  int Add(const ModelMesh& mesh);
  const Drawable& At(int index) const { return drawables_[static_cast<std::size_t>(index)]; }
  std::size_t Count() const { return drawables_.size(); }

  // Binds the vertex layout; `instanceBuffer` supplies the per-instance attributes.
  void Bind(unsigned instanceBuffer);
  // Draws `count` indices from `first` for `instances` instances (after Bind).
  static void DrawInstanced(std::uint32_t first, std::uint32_t count, std::size_t instances);
  // Points the instance attributes at the `offset`-th instance of the bound instance buffer.
  void SetInstanceOffset(std::size_t offset);
  std::size_t Bytes() const {
    return vertices_.size() * sizeof(ModelVertex) + indices_.size() * sizeof(std::uint32_t);
  }
  std::size_t VertexCount() const { return vertices_.size(); }
  // Whether any stored triangle of `surface` has a highlight (gloss) or a lamp: a program for
  // a surface without them leaves that maths out.
  bool Glossy(Surface surface) const { return (glossy_ >> static_cast<unsigned>(surface)) & 1u; }
  bool HasLamps(Surface surface) const { return (lamps_ >> static_cast<unsigned>(surface)) & 1u; }

 private:
  std::vector<ModelVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Drawable> drawables_;
  unsigned vao_ = 0;
  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  bool dirty_ = true;
  std::uint32_t glossy_ = 0, lamps_ = 0;  // a bit per surface
};

}  // namespace sb
