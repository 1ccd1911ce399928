#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sb {

// Where the game keeps the key-value store and every other file it writes.
class DataDirectory {
 public:
  // The store's file name inside the data directory.
  static constexpr std::string_view kStoreFileName = "store.db";

  // Looks up an environment variable; absent when unset.
  using Environment = std::function<std::optional<std::string>(std::string_view name)>;

  // The override (from --data-dir) if given, else $XDG_DATA_HOME/schoolbus, else
  // $HOME/.local/share/schoolbus; created when missing. Throws std::runtime_error naming the
  // directory and the reason when there is none or it cannot be created.
  static std::filesystem::path Resolve(std::optional<std::filesystem::path> override);
  static std::filesystem::path Resolve(std::optional<std::filesystem::path> override,
                                       const Environment& environment);

  static std::filesystem::path StoreFile(const std::filesystem::path& directory) {
    return directory / kStoreFileName;
  }
};

}  // namespace sb
