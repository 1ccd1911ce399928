/*
 * Decides from settings and the key-value store whether the player must be asked for consent, and
 * shows the form that asks. Update writes the status that both form requests read, so on an empty
 * store it has to run before a form can appear. ShowForm parks the caller's completion in
 * formCompletion_ until Answer or OnObjectDestroyed releases it, and openForm_ lets one form be
 * open at a time. Outcomes go through Complete into pending_, which OnAfterUpdate runs, so a
 * callback does not run inside the request that was given it.
 */
#include "platform/consent/built_in_consent_service.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/settings/settings.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/icon.h"
#include "platform/ui/persistent_canvas.h"
#include "platform/ui/text.h"

namespace sb {

BuiltInConsentService::BuiltInConsentService(World& world) : world_(world) {}

// With no Settings service the switch reads as false, so nothing is made to fail.
bool BuiltInConsentService::Setting(const char* key) const {
  const auto* settings = world_.Services().Get<Settings>();
  return settings && settings->GetBool(key, false);
}

// The match is exact: "EEA" gives true, "other" or a missing setting gives false, and "eea" logs
// the warning and gives true.
bool BuiltInConsentService::IsRegionEea() const {
  const auto* settings = world_.Services().Get<Settings>();
  const std::string region = settings ? settings->GetString("consent.region", "other") : "other";
  if (region == "EEA") return true;
  if (region == "other") return false;
  // Asking is the safe side when the region is unclear.
  Log::Warning("consent.region \"" + region + "\" is neither EEA nor other; asking for consent");
  return true;
}

ConsentStatus BuiltInConsentService::Status() const {
  const auto* store = world_.Services().Get<KeyValueStore>();
  const int stored = store ? store->GetInt(kStatusKey, 0) : 0;
  // Obtained is the highest value, so 0 to 3 pass while -1 or 4 read as Unknown. A status added
  // after Obtained must be taken into this check.
  if (stored < 0 || stored > static_cast<int>(ConsentStatus::Obtained))
    return ConsentStatus::Unknown;
  return static_cast<ConsentStatus>(stored);
}

std::string BuiltInConsentService::Choice() const {
  const auto* store = world_.Services().Get<KeyValueStore>();
  return store ? store->GetString(kChoiceKey, "") : "";
}

// Without a store the status is lost and Status() stays Unknown. Answer sets the choice before
// calling this, so one Save follows both writes.
void BuiltInConsentService::SetStatus(ConsentStatus status) {
  auto* store = world_.Services().Get<KeyValueStore>();
  if (!store) return;
  store->SetInt(kStatusKey, static_cast<int>(status));
  store->Save();
}

// With both keys gone Status() falls back to Unknown and Choice() to empty. A form that is open
// stays open, and its completion keeps waiting.
void BuiltInConsentService::Reset() {
  if (auto* store = world_.Services().Get<KeyValueStore>()) {
    store->DeleteKey(kStatusKey);
    store->DeleteKey(kChoiceKey);
    store->Save();
  }
}

void BuiltInConsentService::Complete(Completion completion, const ConsentError* error) {
  if (!completion) return;
  if (error) {
    // The error is copied into the closure because the pointer refers to a local of Fail, which is
    // gone by the time the queue runs. The receiver's pointer is good during the call; it must
    // copy what it wants to keep.
    pending_.push_back([completion = std::move(completion), e = *error] { completion(&e); });
  } else {
    pending_.push_back([completion = std::move(completion)] { completion(nullptr); });
  }
}

void BuiltInConsentService::Fail(Completion completion, int code, std::string message) {
  const ConsentError error{code, std::move(message)};
  Complete(std::move(completion), &error);
}

void BuiltInConsentService::Update(const ConsentRequestParameters& /*parameters*/,
                                   Completion onComplete) {
  if (Setting("consent.fail_update")) {
    Fail(std::move(onComplete), ConsentError::kNetworkError,
         "The consent information could not be updated.");
    return;
  }
  // The region goes first, so outside the EEA even a stored Obtained becomes NotRequired. Inside
  // it Obtained is kept and the player is not asked again, while a stored NotRequired (1) turns
  // into Required (2).
  if (!IsRegionEea()) {
    SetStatus(ConsentStatus::NotRequired);
  } else if (Status() != ConsentStatus::Obtained) {
    SetStatus(ConsentStatus::Required);
  }
  Complete(std::move(onComplete), nullptr);
}

void BuiltInConsentService::LoadAndShowConsentFormIfRequired(Completion onComplete) {
  if (Setting("consent.fail_form")) {
    Fail(std::move(onComplete), ConsentError::kFormUnavailable,
         "The consent form could not be loaded.");
    return;
  }
  // Unknown lands here too: before a first Update the call succeeds without showing a form.
  if (Status() != ConsentStatus::Required) {
    Complete(std::move(onComplete), nullptr);
    return;
  }
  ShowForm(consentForm_, kConsentFormName,
           "We and our partners use your data to show ads. Do you agree?", std::move(onComplete));
}

void BuiltInConsentService::ShowPrivacyOptionsForm(Completion onComplete) {
  if (Setting("consent.fail_form")) {
    Fail(std::move(onComplete), ConsentError::kFormUnavailable,
         "The privacy options could not be loaded.");
    return;
  }
  const ConsentStatus status = Status();
  // Required is let through as well, so this form can also record a first answer.
  if (status != ConsentStatus::Required && status != ConsentStatus::Obtained) {
    Fail(std::move(onComplete), ConsentError::kInvalidOperation,
         "Privacy options are not required here.");
    return;
  }
  ShowForm(privacyOptionsForm_, kPrivacyOptionsFormName,
           "Change how we and our partners use your data for ads.", std::move(onComplete));
}

// `form` refers to one of the two member pointers, so the panel built on the first call is kept
// there and shown again later.
void BuiltInConsentService::ShowForm(GameObject*& form, const char* name, const char* title,
                                     Completion onComplete) {
  // There is one formCompletion_ slot; opening a second form would overwrite the completion the
  // first caller waits for.
  if (openForm_) {
    Fail(std::move(onComplete), ConsentError::kInvalidOperation,
         "A consent form is already shown.");
    return;
  }
  if (!form) {
    form = &PersistentCanvas::AddBlockingPanel(world_, name, UiPalette::Dim);
    // Opaque: the form comes over the loading screen, whose card showed through.
    PersistentCanvas::AddCard(*form, std::string(name) + "Card", {0.5f, 0.5f}, {1300, 480},
                              UiPalette::Panel.WithAlpha(1));
    Text& words = PersistentCanvas::AddLabel(*form, std::string(name) + "Text", title,
                                             {0.5f, 0.58f}, {1100, 200}, 48);
    words.Icon = Icon::Privacy;
    // The button callbacks hold a bare `this`, so the service must still exist whenever a button
    // can be pressed.
    PersistentCanvas::AddButton(
        *form, "ConsentAcceptButton", "Agree", {0.38f, 0.4f}, {380, 120}, "ConsentAccept",
        [this] { Accept(); }, UiPalette::Go);
    PersistentCanvas::AddButton(
        *form, "ConsentDeclineButton", "Decline", {0.62f, 0.4f}, {380, 120}, "ConsentDecline",
        [this] { Decline(); }, UiPalette::Choice);
  }
  formCompletion_ = std::move(onComplete);
  openForm_ = form;
  form->SetAsLastSibling();
  form->SetActive(true);
}

void BuiltInConsentService::Answer(bool accepted) {
  // After the first answer openForm_ is null, so a second press cannot store another choice or
  // complete twice.
  if (!openForm_) return;
  if (auto* store = world_.Services().Get<KeyValueStore>()) {
    store->SetString(kChoiceKey, accepted ? "accepted" : "declined");
  }
  // A decision was made either way; declining only narrows what the ads may use.
  SetStatus(ConsentStatus::Obtained);
  openForm_->SetActive(false);
  openForm_ = nullptr;
  Complete(std::move(formCompletion_), nullptr);
  formCompletion_ = {};
}

void BuiltInConsentService::OnAfterUpdate(World& /*world*/) {
  // The queue is taken out before it runs, because a completion may make a new request and so
  // append to pending_ during the loop. What it appends waits for the next OnAfterUpdate.
  auto due = std::move(pending_);
  pending_.clear();
  for (auto& completion : due) completion();
}

// Forgets a destroyed panel so that ShowForm builds a new one next time. If it was the open one,
// its waiting caller gets an error instead of no answer, and other forms can open again.
void BuiltInConsentService::OnObjectDestroyed(World& /*world*/, GameObject& object) {
  for (GameObject** form : {&consentForm_, &privacyOptionsForm_}) {
    if (*form != &object) continue;
    if (openForm_ == &object) {
      openForm_ = nullptr;
      Fail(std::move(formCompletion_), ConsentError::kInternalError,
           "The consent form was closed.");
      formCompletion_ = {};
    }
    *form = nullptr;
  }
}

}  // namespace sb
