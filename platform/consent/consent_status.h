#pragma once

namespace sb {

// The consent SDK's statuses, in the SDK's order of value.
enum class ConsentStatus {
  Unknown = 0,
  NotRequired = 1,
  Required = 2,
  Obtained = 3,
};

}  // namespace sb
