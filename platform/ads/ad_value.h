#pragma once

#include <cstdint>
#include <string>

namespace sb {

// What an impression earned, reported by the paid event.
struct AdValue {
  enum class PrecisionType { Unknown, Estimated, PublisherProvided, Precise };
  std::int64_t ValueMicros = 0;
  std::string CurrencyCode = "USD";
  PrecisionType Precision = PrecisionType::Unknown;
};

}  // namespace sb
