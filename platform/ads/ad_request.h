#pragma once

#include <string>
#include <vector>

namespace sb {

// What a load asks the network for. The game always sends an empty request.
struct AdRequest {
  std::vector<std::string> Keywords;
};

}  // namespace sb
