#pragma once

namespace sb {

// What the analytics SDK's dependency check reports. Only Available lets events through.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

const char* ToString(DependencyStatus status);

}  // namespace sb
