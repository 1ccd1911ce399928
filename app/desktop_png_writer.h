#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sb {

// Writes RGBA8 pixels (rows from the top) as a compressed PNG file, with stb_image_write.
class DesktopPngWriter {
 public:
  // Returns an error message, empty on success. The file appears whole or not at all: it is
  // written as a new file beside its place and renamed over it, so a file or link already
  // under that name is replaced, never followed.
  static std::string Write(const std::filesystem::path& path, int width, int height,
                           const std::vector<std::uint8_t>& rgba);
  // The bytes of such a file; empty when the pixels do not match the size.
  static std::vector<std::uint8_t> Encode(int width, int height,
                                          const std::vector<std::uint8_t>& rgba);
};

}  // namespace sb
