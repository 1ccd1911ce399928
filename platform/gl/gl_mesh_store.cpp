#include "platform/gl/gl_mesh_store.h"

#include <epoxy/gl.h>

namespace sb {

GlMeshStore::GlMeshStore() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
}

GlMeshStore::~GlMeshStore() {
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vao_);
}

int GlMeshStore::Add(const ModelMesh& mesh) {
  const int first = static_cast<int>(drawables_.size());
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), mesh.Vertices.begin(), mesh.Vertices.end());
  for (const ModelNode& n : mesh.Nodes) drawables_.push_back({base + n.First, n.Count});
  dirty_ = true;
  return first;
}

void GlMeshStore::Bind(unsigned instanceBuffer) {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  if (dirty_) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Bytes()), vertices_.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(ModelVertex));
    glEnableVertexAttribArray(0);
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
  for (unsigned i = 0; i < 6; ++i) {
    glEnableVertexAttribArray(4 + i);
    glVertexAttribDivisor(4 + i, 1);
  }
  SetInstanceOffset(0);
}

void GlMeshStore::SetInstanceOffset(std::size_t offset) {
  const std::size_t stride = kFloatsPerInstance * sizeof(float);
  for (unsigned i = 0; i < 6; ++i) {
    glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(offset * stride + i * 4 * sizeof(float)));
  }
}

}  // namespace sb
