#pragma once

#include <map>
#include <string>

namespace sb {

// The SDK's report at the end of initialisation: the state of each network adapter.
struct InitializationStatus {
  struct AdapterStatus {
    bool Ready = false;
    std::string Description;
  };
  std::map<std::string, AdapterStatus> Adapters;
};

}  // namespace sb
