#pragma once

#include <string>

namespace sb {

// Why a consent-information update or a form did not complete.
struct ConsentError {
  enum Code { kInternalError = 0, kNetworkError = 1, kInvalidOperation = 2, kFormUnavailable = 3 };
  int ErrorCode = kInternalError;
  std::string Message;
};

}  // namespace sb
