#pragma once

#include "platform/image/image_decoder.h"

namespace sb {

// PNG and JPEG decoding on the system's stb_image, always to RGBA8.
class StbImageDecoder : public ImageDecoder {
 public:
  Result Decode(std::span<const std::uint8_t> bytes) const override;
};

}  // namespace sb
