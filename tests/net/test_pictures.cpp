/*
 * Makes the pictures the network tests serve and decode. Small ones are a gradient encoded in
 * memory by stb, large ones are written to a file by a Python script, and one helper builds only
 * the start of a PNG to declare any size without pixel data.
 */
#include "tests/net/test_pictures.h"

#include <cstdint>
#include <vector>

#include "tests/net/local_https_server.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace sb::test {
namespace {

// Red grows from 0 at the left to 255 at the right, green likewise downwards. At width 8, x = 3
// gives 3 * 255 / 7 = 109. A side of 1 divides by 1 instead of 0.
std::vector<std::uint8_t> Gradient(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      auto* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
      p[2] = 128;
      p[3] = 255;
    }
  }
  return pixels;
}

// The stb writers may deliver their output in several pieces; context is the string that collects
// them.
void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

void PutU32(std::string& s, std::uint32_t v) {
  // Highest byte first, as PNG wants: 13 becomes 00 00 00 0d.
  for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
}

}  // namespace

std::string EncodePng(int width, int height) {
  std::string out;
  const auto pixels = Gradient(width, height);
  // The last argument is the length of a row in bytes, not pixels.
  stbi_write_png_to_func(&Append, &out, width, height, 4, pixels.data(), width * 4);
  return out;
}

std::string EncodeJpeg(int width, int height) {
  std::string out;
  const auto pixels = Gradient(width, height);
  stbi_write_jpg_to_func(&Append, &out, width, height, 4, pixels.data(), 90);
  return out;
}

bool WriteLargePng(const std::string& path, int width, int height) {
  // Each row is a zero filter byte and w equal grey bytes, so even a huge picture compresses to a
  // small file.
  static const char* kScript = R"(
import struct, sys, zlib
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
raw = (b'\0' + b'\x80' * w) * h
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 0, 0, 0, 0)) \
    + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
open(path, 'wb').write(png)
)";
  // With -c, sys.argv[0] is "-c" itself, so the path arrives as argv[1].
  return RunProgram(
             {"python3", "-c", kScript, path, std::to_string(width), std::to_string(height)}) == 0;
}

std::string PngHeaderOnly(int width, int height) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  PutU32(s, 13);
  s += "IHDR";
  PutU32(s, static_cast<std::uint32_t>(width));
  PutU32(s, static_cast<std::uint32_t>(height));
  // The explicit length keeps the zero bytes. These 5 and the two 4-byte sides make the 13
  // announced above.
  s += std::string("\x08\x06\x00\x00\x00", 5);
  PutU32(s, 0);  // checksum: a header check never gets as far as verifying it
  return s;
}

}  // namespace sb::test
