#pragma once

#include <string>

namespace sb {

// What a rewarded ad reports when the viewer earned its reward.
struct Reward {
  std::string Type;
  double Amount = 0;
};

}  // namespace sb
