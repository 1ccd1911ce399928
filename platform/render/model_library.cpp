/*
 * Turns model names into built meshes and keeps every outcome, failures included, in one map that
 * owns them. Find fills the map one name at a time and logs what goes wrong; LoadAll reads the
 * whole folder and returns the faults instead. Both write the same entries, so either may run
 * first, and a null entry means the name was tried and gave no mesh.
 */
#include "platform/render/model_library.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/render/model_file.h"
#include "platform/settings/settings.h"

namespace sb {

std::filesystem::path ModelLibrary::DefaultDirectory(const Settings* settings,
                                                     const std::filesystem::path& sourceTree) {
  if (settings) {
    const std::string configured = settings->GetString("content.models");
    if (!configured.empty()) return configured;
  }
  std::error_code ec;
  // With an error code, a folder that can't be examined counts as absent instead of throwing, and
  // the search moves on.
  if (!sourceTree.empty() && std::filesystem::is_directory(sourceTree / "data/models", ec)) {
    return sourceTree / "data/models";
  }
  return std::filesystem::current_path(ec) / "data/models";
}

bool ModelLibrary::IsModelName(const std::string& name) {
  // The name is joined to the folder, so separators and dots must fail: "bus_2" passes, "Bus" and
  // "../bus" don't.
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

const ModelMesh* ModelLibrary::Find(const std::string& name) {
  // A stored null is a hit too, which keeps a bad name from being read and logged again.
  if (const auto it = models_.find(name); it != models_.end()) return it->second.get();
  std::unique_ptr<ModelMesh> mesh;
  if (!IsModelName(name)) {
    Log::Error("model \"" + name + "\": not a model name; drawn as its collider's box");
  } else {
    const std::filesystem::path file = directory_ / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      Log::Warning("model \"" + name + "\": no file " + file.string() +
                   "; drawn as its collider's box");
    } else {
      try {
        mesh = std::make_unique<ModelMesh>(ModelFile::Load(file));
      } catch (const ModelFile::Error& e) {
        Log::Error(std::string("model ") + e.what() + "; drawn as its collider's box");
      }
    }
  }
  return models_.emplace(name, std::move(mesh)).first->second.get();
}

std::vector<std::string> ModelLibrary::LoadAll() {
  std::vector<std::string> faults;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory_, ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  if (ec) faults.push_back(directory_.string() + ": cannot be listed (" + ec.message() + ")");
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string name = file.stem().string();
    if (!IsModelName(name)) {
      faults.push_back(file.string() + ": the file name is not a model name");
      continue;
    }
    try {
      // Replaces an entry Find may have made and destroys its mesh, so pointers obtained earlier
      // for this name must be fetched again.
      models_[name] = std::make_unique<ModelMesh>(ModelFile::Load(file));
    } catch (const ModelFile::Error& e) {
      faults.emplace_back(e.what());
      models_[name] = nullptr;
    }
  }
  return faults;
}

std::vector<const ModelMesh*> ModelLibrary::Loaded() const {
  std::vector<const ModelMesh*> out;
  for (const auto& [name, mesh] : models_) {
    if (mesh) out.push_back(mesh.get());
  }
  return out;
}

}  // namespace sb
