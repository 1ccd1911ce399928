#pragma once

#include "platform/engine/component.h"

namespace sb {

class Button;
class Text;

// Turns the button it sits on into a privacy-policy link, or, once the player has given
// consent, into a button that reopens the consent choices. Decided once, when it starts.
class PrivacyHandler : public Component {
 public:
  static constexpr const char* kLabelChild = "PrivacyPolicyBtnText";
  static constexpr const char* kPrivacyPolicyLabel = "Privacy Policy";
  static constexpr const char* kUpdateConsentLabel = "Update GDPR Consent";

  // Looked up by the component itself on its first frame.
  Button* PrivacyPolicyBtn = nullptr;
  Text* PrivacyPolicyBtnText = nullptr;

 protected:
  void Start() override;
};

}  // namespace sb
