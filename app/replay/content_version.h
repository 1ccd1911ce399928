#pragma once

#include <filesystem>
#include <string>

namespace sb {

// A fingerprint of the game's content: every file below the content folder (levels, town,
// models, …) by its path and bytes, except the settings file, whose values a replay carries
// itself. Two runs with the same fingerprint build the same world.
class ContentVersion {
 public:
  // The content folder: the one holding the default settings file.
  static std::filesystem::path Folder();
  // 16 hex digits; "none" when the folder cannot be read.
  static std::string Of(const std::filesystem::path& folder);
};

}  // namespace sb
