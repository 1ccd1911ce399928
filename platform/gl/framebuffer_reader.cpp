/*
 * Copies the lower-left area of the back buffer into memory and mirrors it vertically, so the
 * caller gets tightly packed rows with the top one first.
 */
#include "platform/gl/framebuffer_reader.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace sb {

std::vector<std::uint8_t> FramebufferReader::Read(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows start at the bottom.
  for (int y = 0; y < height / 2; ++y) {
    // With a height of 5, rows 0 and 4 swap, then 1 and 3; the middle row stays.
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(row * y),
                     pixels.begin() + static_cast<std::ptrdiff_t>(row * (y + 1)),
                     pixels.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)));
  }
  return pixels;
}

}  // namespace sb
