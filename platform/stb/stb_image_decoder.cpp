/*
 * Turns PNG or JPEG bytes into a shared RGBA8 picture, or returns a null picture with a short
 * reason. The checks run from cheap to costly: signature bytes, input length, the size in the
 * header, and only then the full decode. The pixels are copied into the result, so stb's own
 * buffer stays inside `Decode`.
 */
#include "platform/stb/stb_image_decoder.h"

#include <array>
#include <cstring>
#include <limits>

// Only the two formats the feed uses are compiled in: every other decoder is attack surface.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace sb {
namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
  // The size test comes first, so input shorter than the signature, even empty, gives false before
  // memcmp could read past its end.
  return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

bool IsPngOrJpeg(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 8> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static constexpr std::array<std::uint8_t, 3> kJpeg = {0xff, 0xd8, 0xff};
  return StartsWith(bytes, kPng) || StartsWith(bytes, kJpeg);
}

}  // namespace

ImageDecoder::Result StbImageDecoder::Decode(std::span<const std::uint8_t> bytes) const {
  if (!IsPngOrJpeg(bytes)) return {nullptr, "not a PNG or JPEG picture"};
  // stb takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return {nullptr, "picture too large"};
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  // Reads the header alone, so the dimensions can be refused before the full decode allocates
  // memory for pixels.
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
    return {nullptr, "unreadable picture header"};
  }
  if (width <= 0 || height <= 0) return {nullptr, "empty picture"};
  if (width > kMaxDimension || height > kMaxDimension) {
    return {nullptr, "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                         " exceeds " + std::to_string(kMaxDimension) + " x " +
                         std::to_string(kMaxDimension)};
  }
  // The final 4 asks for four channels whatever the file holds; `channels` still receives the
  // file's own count, so the size below must not use it.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (!pixels) return {nullptr, "corrupt picture"};
  auto picture = std::make_shared<Picture>();
  picture->Width = width;
  picture->Height = height;
  // Widened before multiplying, so the product is not computed in int: 1000 x 500 gives 2,000,000
  // bytes.
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  picture->Pixels.assign(pixels, pixels + size);
  stbi_image_free(pixels);
  return {std::move(picture), ""};
}

}  // namespace sb
