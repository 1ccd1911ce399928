#pragma once

#include <string>

namespace sb {

// Settings applied to every later ad request.
struct RequestConfiguration {
  enum class Tag { Unspecified, False, True };
  // "G", "PG", "T" or "MA"; empty leaves the network's default.
  std::string MaxAdContentRating;
  Tag TagForChildDirectedTreatment = Tag::Unspecified;
  Tag TagForUnderAgeOfConsent = Tag::Unspecified;

  bool operator==(const RequestConfiguration&) const = default;
};

}  // namespace sb
