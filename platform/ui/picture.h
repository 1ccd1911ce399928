#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sb {

// A decoded picture: RGBA8 pixels, rows from the top. Shared between images that show it.
struct Picture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;  // Width × Height × 4
  std::string Label;                 // what a placeholder picture says, for drawing and tests
  // Goes up whenever Pixels change after the picture was first shown (a live rendering).
  std::uint64_t Revision = 0;
};

}  // namespace sb
