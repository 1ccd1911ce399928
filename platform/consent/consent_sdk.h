#pragma once

#include <functional>

#include "platform/consent/consent_error.h"
#include "platform/consent/consent_request_parameters.h"
#include "platform/consent/consent_status.h"
#include "platform/engine/service.h"

namespace sb {

// The consent SDK as the game sees it. Each completion runs once, on the main thread, with a
// null error on success.
class ConsentSdk : public Service {
 public:
  using Completion = std::function<void(const ConsentError* error)>;

  // Asks whether this player must be asked for consent; Status() then tells.
  virtual void Update(const ConsentRequestParameters& parameters, Completion onComplete) = 0;
  virtual ConsentStatus Status() const = 0;
  // Shows the consent form when the status is required; completes when it is dismissed or at
  // once when no form is needed.
  virtual void LoadAndShowConsentFormIfRequired(Completion onComplete) = 0;
  // Lets a player who was asked before change the choice.
  virtual void ShowPrivacyOptionsForm(Completion onComplete) = 0;
  // Forgets the stored decision (tools and tests).
  virtual void Reset() = 0;
};

}  // namespace sb
