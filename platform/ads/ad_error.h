#pragma once

#include <string>

namespace sb {

// Why a load or a show did not happen.
struct AdError {
  enum Code {
    kInternalError = 0,
    kInvalidRequest = 1,
    kNetworkError = 2,
    kNoFill = 3,
    kAlreadyShown = 4,
    kNotReady = 5,
    kAnotherAdShowing = 6
  };
  int ErrorCode = kInternalError;
  std::string Message;
};

}  // namespace sb
