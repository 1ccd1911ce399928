// Encoding a screenshot as PNG: the time it takes (on the screenshot writer's thread, off the
// frame) and the size of the file, for a picture like a rendered frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/desktop_png_writer.h"

namespace sb {
namespace {

// Sky, ground and blocky buildings with some noise: compresses about as well as a real frame.
std::vector<std::uint8_t> Scene(int w, int h) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  std::uint32_t noise = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      noise = noise * 1664525u + 1013904223u;
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      const bool sky = y < h / 2 - ((x / 97) % 3) * h / 10;
      const int grain = static_cast<int>(noise >> 29);
      p[0] = static_cast<std::uint8_t>(sky ? 110 + y * 100 / h : 70 + grain);
      p[1] = static_cast<std::uint8_t>(sky ? 180 + y * 60 / h : 150 + ((x / 40) % 2) * 30 + grain);
      p[2] = static_cast<std::uint8_t>(sky ? 240 : 60 + grain);
      p[3] = 255;
    }
  }
  return rgba;
}

void BM_EncodeScreenshot(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const std::vector<std::uint8_t> pixels = Scene(w, h);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> png = DesktopPngWriter::Encode(w, h, pixels);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["file_kB"] = static_cast<double>(bytes) / 1000.0;
}
BENCHMARK(BM_EncodeScreenshot)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sb
