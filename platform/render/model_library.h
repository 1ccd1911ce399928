#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/model_mesh.h"

namespace sb {

class Settings;

// The models of a folder of model files (data/models/<name>.json), built the first time a name
// is asked for. A name without a usable file is reported once in the log and then answered
// with nullptr, so the caller draws its stand-in.
class ModelLibrary {
 public:
  explicit ModelLibrary(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // The settings key "content.models" names another folder; else data/models under
  // `sourceTree` (the program's own source folder, when it still exists), else under the
  // working directory.
  static std::filesystem::path DefaultDirectory(const Settings* settings,
                                                const std::filesystem::path& sourceTree = {});
  // Names a model may have: lower-case letters, digits and underscores (never a path).
  static bool IsModelName(const std::string& name);

  const ModelMesh* Find(const std::string& name);
  // Loads every file of the folder; returns one line per fault (empty when all are good).
  std::vector<std::string> LoadAll();
  const std::filesystem::path& Directory() const { return directory_; }
  // The meshes built so far, by name (missing ones absent).
  std::vector<const ModelMesh*> Loaded() const;

 private:
  std::filesystem::path directory_;
  std::map<std::string, std::unique_ptr<ModelMesh>, std::less<>> models_;
};

}  // namespace sb
