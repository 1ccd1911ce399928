#pragma once

#include <string>

namespace sb {

// The analytics SDK's application handle, handed out once its dependencies are available.
struct AnalyticsApp {
  std::string Name = "[DEFAULT]";
};

}  // namespace sb
