/*
 * Reduces a folder's files to one 64-bit FNV-1a hash. Of lists the files, sorts them by relative
 * path, then mixes each name and its bytes into the same running hash, so the order of mixing
 * decides the result.
 */
#include "app/replay/content_version.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/settings_loader.h"

namespace sb {
namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

void Mix(std::uint64_t& hash, const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= kFnvPrime;
  }
}

}  // namespace

std::filesystem::path ContentVersion::Folder() {
  return SettingsLoader::DefaultFile().parent_path();
}

std::string ContentVersion::Of(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().filename() != "settings.json") {
      // Relative paths keep the place where the folder is installed out of the hash.
      files.push_back(std::filesystem::relative(it->path(), folder, ec));
    }
  }
  // Set when the listing could not start or could not move on; a partial list must not pass for a
  // fingerprint.
  if (ec) return "none";
  // The order of a directory listing is the file system's; the fingerprint must not be.
  std::sort(files.begin(), files.end());
  std::uint64_t hash = kFnvOffset;
  for (const auto& file : files) {
    const std::string name = file.generic_string();
    // The extra byte is the terminating zero, which separates name from content: file "a" holding
    // "bc" and file "ab" holding "c" feed different bytes.
    Mix(hash, name.c_str(), name.size() + 1);
    std::ifstream in(folder / file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Mix(hash, bytes.data(), bytes.size());
  }
  static const char* kDigits = "0123456789abcdef";
  std::string hex(16, '0');
  // Filled from the lowest digit at the right, so leading zeros stay and the length is 16 for
  // every hash.
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[static_cast<std::size_t>(i)] = kDigits[hash & 15];
  return hex;
}

}  // namespace sb
