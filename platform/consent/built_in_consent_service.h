#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/consent/consent_sdk.h"

namespace sb {

class GameObject;
class World;

// The consent service the game ships with. The player's region is the setting
// "consent.region" ("EEA" asks for consent, "other" does not); the decision is kept in the
// key-value store under keys of its own; the forms are real overlays on the persistent canvas
// with agree and decline buttons. "consent.fail_update" and "consent.fail_form" make the update
// or the forms fail. Completions are handed out after Update, on the main thread.
class BuiltInConsentService : public ConsentSdk {
 public:
  static constexpr const char* kStatusKey = "ConsentSdk.Status";
  static constexpr const char* kChoiceKey = "ConsentSdk.Choice";  // "accepted" or "declined"
  static constexpr const char* kConsentFormName = "ConsentForm";
  static constexpr const char* kPrivacyOptionsFormName = "PrivacyOptionsForm";

  explicit BuiltInConsentService(World& world);

  void Update(const ConsentRequestParameters& parameters, Completion onComplete) override;
  ConsentStatus Status() const override;
  void LoadAndShowConsentFormIfRequired(Completion onComplete) override;
  void ShowPrivacyOptionsForm(Completion onComplete) override;
  void Reset() override;

  void OnAfterUpdate(World& world) override;
  void OnObjectDestroyed(World& world, GameObject& object) override;

  // The player's last answer on a form: "accepted", "declined", or empty.
  std::string Choice() const;
  bool IsRegionEea() const;
  bool IsFormShown() const { return openForm_ != nullptr; }
  // The agree / decline buttons of the open form (also reached through their buttons).
  void Accept() { Answer(true); }
  void Decline() { Answer(false); }

 private:
  void Complete(Completion completion, const ConsentError* error);
  void Fail(Completion completion, int code, std::string message);
  void ShowForm(GameObject*& form, const char* name, const char* title, Completion onComplete);
  void Answer(bool accepted);
  void SetStatus(ConsentStatus status);
  bool Setting(const char* key) const;

  World& world_;
  std::vector<std::function<void()>> pending_;
  GameObject* consentForm_ = nullptr;
  GameObject* privacyOptionsForm_ = nullptr;
  GameObject* openForm_ = nullptr;
  Completion formCompletion_;
};

}  // namespace sb
