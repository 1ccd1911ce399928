#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sb {

// Writes RGBA8 pixels (rows from the top) as a PNG file, uncompressed: screenshots are rare and
// this needs no library. Returns an error message, empty on success.
class DesktopPngWriter {
 public:
  static std::string Write(const std::filesystem::path& path, int width, int height,
                           const std::vector<std::uint8_t>& rgba);
  // The bytes of such a file.
  static std::vector<std::uint8_t> Encode(int width, int height,
                                          const std::vector<std::uint8_t>& rgba);
};

}  // namespace sb
