#pragma once

#include <cstdint>
#include <vector>

namespace sb {

// Reads what the current GL context has drawn (its back buffer, before the swap).
class FramebufferReader {
 public:
  // RGBA8 pixels of the `width` × `height` area at the bottom left, rows from the top.
  static std::vector<std::uint8_t> Read(int width, int height);
};

}  // namespace sb
