#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/render/model_mesh.h"

namespace sb {

// Reads a model file (JSON: materials, movable nodes, solid parts) and builds its mesh. The
// format is described in docs/models.md. Every fault is an Error naming the file and the field.
class ModelFile {
 public:
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Beyond these a file is refused: a model is a handful of chunky parts, not a scan.
  static constexpr std::size_t kMaxParts = 600;
  static constexpr std::size_t kMaxVertices = 300000;
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

  static ModelMesh Load(const std::filesystem::path& file);
  // `source` names the text in errors; `name` becomes the mesh's name.
  static ModelMesh Parse(const std::string& text, const std::string& source,
                         const std::string& name);
};

}  // namespace sb
