#include "menu/privacy_handler.h"

#include "platform/consent/consent_sdk.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "services/ads_manager.h"

namespace sb {

void PrivacyHandler::Start() {
  PrivacyPolicyBtn = Object().GetComponent<Button>();
  // The scenes' buttons carry their label on a child of their own name; any text below will do.
  GameObject* label = Object().FindChild(kLabelChild);
  PrivacyPolicyBtnText =
      label ? label->GetComponent<Text>() : Object().GetComponentInChildren<Text>(true);
  if (!PrivacyPolicyBtn) {
    Log::Warning("PrivacyHandler: " + Object().Path() + " has no button");
    return;
  }
  const auto* consent = GetWorld().Services().Get<ConsentSdk>();
  const bool obtained = consent && consent->Status() == ConsentStatus::Obtained;
  if (PrivacyPolicyBtnText) {
    PrivacyPolicyBtnText->SetText(obtained ? kUpdateConsentLabel : kPrivacyPolicyLabel);
  }
  World* world = &GetWorld();
  if (obtained) {
    // Reopening the consent choices replaces what the button did (open the privacy page).
    PrivacyPolicyBtn->ClearBindings();
    PrivacyPolicyBtn->Bind("UpdateGdprConset",
                           [world] { AdsManager::Instance(*world)->UpdateGdprConset(); });
  } else if (PrivacyPolicyBtn->Bindings().empty()) {
    // A button of the scene already opens the privacy page its own way.
    PrivacyPolicyBtn->Bind("ShowPrivacyPolicy",
                           [world] { AdsManager::Instance(*world)->ShowPrivacyPolicy(); });
  }
}

}  // namespace sb
