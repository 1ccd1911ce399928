/*
 * Gathers geometry in CPU arrays and uploads them whole when Bind finds them changed. Add turns
 * each mesh node into a drawable: a run of indices grouped by surface, followed by an equally long
 * run for the depth pass. Bind has to come before DrawInstanced and SetInstanceOffset, because
 * both act on whatever vertex array and array buffer are bound at the time.
 */
#include "platform/gl/gl_mesh_store.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace sb {

GlMeshStore::GlMeshStore() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
}

GlMeshStore::~GlMeshStore() {
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vao_);
}

int GlMeshStore::Add(const ModelMesh& mesh) {
  // A mesh without nodes adds nothing, so the index returned then has no drawable behind it yet.
  const int first = static_cast<int>(drawables_.size());
  for (const ModelNode& n : mesh.Nodes) {
    // Whole triangles, sorted by surface; the order within one surface is kept.
    const std::uint32_t triangles = n.Count / 3;
    std::vector<std::uint32_t> order(triangles);
    for (std::uint32_t i = 0; i < triangles; ++i) order[i] = i;
    // A node's vertices are not indexed: triangle i is the three consecutive vertices from v[i *
    // 3].
    const ModelVertex* v = mesh.Vertices.data() + n.First;
    std::stable_sort(order.begin(), order.end(), [v](std::uint32_t a, std::uint32_t b) {
      return v[a * 3].Paint < v[b * 3].Paint;
    });
    Drawable d;
    d.First = static_cast<std::uint32_t>(indices_.size());
    d.Count = triangles * 3;
    // Equal vertices (all of position, normal, colour and paint) of one drawable are stored
    // once; the triangles and their order stay as built.
    std::unordered_map<std::string_view, std::uint32_t> stored;
    // Indices count from the start of the shared vertex array, so draws need no base vertex: with
    // 100 vertices already stored, this drawable's first one gets index 100.
    const std::size_t base = vertices_.size();
    std::vector<ModelVertex> unique;
    for (std::uint32_t tri : order) {
      const std::uint32_t at = static_cast<std::uint32_t>(indices_.size());
      // The sort put equal paints side by side, so a change of paint starts a new piece and no
      // surface gets two.
      if (d.Pieces.empty() || d.Pieces.back().Paint != v[tri * 3].Paint) {
        d.Pieces.push_back({at, 0, v[tri * 3].Paint});
      }
      for (const ModelVertex* c = v + tri * 3; c != v + tri * 3 + 3; ++c) {
        // The key views the vertex's raw bytes in the mesh, which stays put while the map lives.
        // Vertices merge only when every byte matches, so 0.0 and -0.0 stay apart.
        const std::string_view key(reinterpret_cast<const char*>(c), sizeof(ModelVertex));
        const auto [it, added] =
            stored.try_emplace(key, static_cast<std::uint32_t>(base + unique.size()));
        if (added) unique.push_back(*c);
        indices_.push_back(it->second);
        // Surface values must stay below 32 to fit these masks.
        const std::uint32_t bit = 1u << static_cast<unsigned>(c->Paint);
        if (c->Gloss > 0) glossy_ |= bit;
        if (c->LampKind != Lamp::None) lamps_ |= bit;
      }
      d.Pieces.back().Count += 3;
    }
    // This must happen before the depth loop, which looks positions up through vertices_ and keeps
    // keys pointing into it.
    vertices_.insert(vertices_.end(), unique.begin(), unique.end());
    d.DepthFirst = static_cast<std::uint32_t>(indices_.size());
    std::unordered_map<std::string_view, std::uint32_t> corners;
    // The loop appends to the array it reads, so its end comes from d.Count and not from the
    // array's size.
    for (std::uint32_t i = d.First; i < d.First + d.Count; ++i) {
      const std::uint32_t index = indices_[i];
      const std::string_view key(reinterpret_cast<const char*>(vertices_[index].Position),
                                 sizeof(ModelVertex::Position));
      indices_.push_back(corners.try_emplace(key, index).first->second);
    }
    drawables_.push_back(std::move(d));
  }
  dirty_ = true;
  return first;
}

void GlMeshStore::Bind(unsigned instanceBuffer) {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  if (dirty_) {
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(vertices_.size() * sizeof(ModelVertex)),
                 vertices_.data(), GL_STATIC_DRAW);
    // The element buffer is part of the vertex array's state.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                 indices_.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(ModelVertex));
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this call, so vertexBuffer_ has to be bound
    // here; later Binds can then skip this block until Add sets dirty_ again.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ModelVertex, Normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ModelVertex, Color)));
    glEnableVertexAttribArray(3);
    glVertexAttribIPointer(3, 4, GL_UNSIGNED_BYTE, stride,
                           reinterpret_cast<void*>(offsetof(ModelVertex, Paint)));
    dirty_ = false;
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  // Six vectors of four floats make up the 24 floats of an instance, in locations 4 to 9; divisor
  // 1 advances them once per instance.
  for (unsigned i = 0; i < 6; ++i) {
    glEnableVertexAttribArray(4 + i);
    glVertexAttribDivisor(4 + i, 1);
  }
  SetInstanceOffset(0);
}

void GlMeshStore::DrawInstanced(std::uint32_t first, std::uint32_t count, std::size_t instances) {
  // GL wants a byte offset into the index buffer: first = 6 becomes 24.
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) *
                                                  sizeof(std::uint32_t)),
                          static_cast<GLsizei>(instances));
}

// Offset 2 starts at byte 192 (2 × 96), so the second vector is read from byte 208. The instance
// buffer must still be bound to GL_ARRAY_BUFFER.
void GlMeshStore::SetInstanceOffset(std::size_t offset) {
  const std::size_t stride = kFloatsPerInstance * sizeof(float);
  for (unsigned i = 0; i < 6; ++i) {
    glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(offset * stride + i * 4 * sizeof(float)));
  }
}

}  // namespace sb
