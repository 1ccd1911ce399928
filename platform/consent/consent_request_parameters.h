#pragma once

namespace sb {

// What a consent-information update is told about the player.
struct ConsentRequestParameters {
  bool TagForUnderAgeOfConsent = false;
};

}  // namespace sb
