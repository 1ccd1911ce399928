/*
 * Feeds in-memory bytes to the stb decoder and checks both outcomes: an RGBA picture, or no
 * picture and an error text. The accepted inputs come from encoders that draw a known gradient, so
 * single pixels can be predicted. The refused ones are cut, altered or built by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/stb/stb_image_decoder.h"
#include "tests/net/test_pictures.h"

namespace sb {
namespace {

ImageDecoder::Result Decode(const std::string& bytes) {
  return StbImageDecoder().Decode(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(StbImageDecoder, DecodesPngAndJpegToRgba) {
  auto png = Decode(test::EncodePng(8, 4));
  ASSERT_TRUE(png.Picture) << png.Error;
  EXPECT_EQ(png.Picture->Width, 8);
  EXPECT_EQ(png.Picture->Height, 4);
  ASSERT_EQ(png.Picture->Pixels.size(), 8u * 4 * 4);
  EXPECT_EQ(png.Picture->Pixels[0], 0);        // left column: no red
  // Byte 28 is the red of the pixel at x = 7 in the first row, where the gradient gives 7 * 255 /
  // 7 = 255.
  EXPECT_EQ(png.Picture->Pixels[7 * 4], 255);  // right column: full red
  EXPECT_EQ(png.Picture->Pixels[3], 255);

  // JPEG is lossy, so only the sizes are compared, not colours.
  auto jpeg = Decode(test::EncodeJpeg(16, 16));
  ASSERT_TRUE(jpeg.Picture) << jpeg.Error;
  EXPECT_EQ(jpeg.Picture->Width, 16);
  EXPECT_EQ(jpeg.Picture->Pixels.size(), 16u * 16 * 4);
}

TEST(StbImageDecoder, LargestAcceptedSideIs4096) {
  // The other side is 1, so the limit is reached with only 4096 pixels.
  EXPECT_TRUE(Decode(test::EncodePng(ImageDecoder::kMaxDimension, 1)).Picture);
  EXPECT_TRUE(Decode(test::EncodePng(1, ImageDecoder::kMaxDimension)).Picture);
}

TEST(StbImageDecoder, RefusesWhatIsNotAPictureItAccepts) {
  const std::string png = test::EncodePng(8, 8);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"text", "<html>not found</html>"},
      {"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"},
      {"bmp", "BM" + std::string(60, '\0')},
      {"signature only", png.substr(0, 8)},
      {"truncated", png.substr(0, png.size() / 2)},
      {"corrupt data", png.substr(0, 40) + std::string(200, '\x5a')},
      {"jpeg garbage", std::string("\xff\xd8\xff\xe0", 4) + std::string(100, '\x01')},
      {"too wide", test::PngHeaderOnly(ImageDecoder::kMaxDimension + 1, 1)},
      {"5000 x 5000", test::PngHeaderOnly(5000, 5000)},
      {"4 billion", test::PngHeaderOnly(0x7fffffff, 0x7fffffff)},
      {"zero", test::PngHeaderOnly(0, 10)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    auto r = Decode(bytes);
    EXPECT_FALSE(r.Picture);
    EXPECT_FALSE(r.Error.empty());
  }
  // The message must name the size that was refused.
  EXPECT_NE(Decode(test::PngHeaderOnly(5000, 5000)).Error.find("5000 x 5000"), std::string::npos);
}

}  // namespace
}  // namespace sb
