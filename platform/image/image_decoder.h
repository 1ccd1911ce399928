#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/ui/picture.h"

namespace sb {

// Turns downloaded bytes into a picture for the interface. The bytes are outside input: only
// PNG and JPEG are accepted, and a picture larger than kMaxDimension on either side is refused
// from its header, before any memory is spent on its pixels. Safe to call from any thread.
class ImageDecoder {
 public:
  static constexpr int kMaxDimension = 4096;

  struct Result {
    std::shared_ptr<const sb::Picture> Picture;  // empty on failure
    std::string Error;
  };

  virtual ~ImageDecoder() = default;
  virtual Result Decode(std::span<const std::uint8_t> bytes) const = 0;
};

}  // namespace sb
