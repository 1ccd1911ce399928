#include "menu/consent_check.h"

#include <string>

#include "platform/ads/ads_sdk.h"
#include "platform/consent/consent_sdk.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/os/operating_system.h"
#include "platform/store/key_value_store.h"
#include "services/ads_manager.h"
#include "services/cp_manager.h"

namespace sb {

namespace {

void SetActive(GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void ConsentCheck::Awake() {
  World& world = GetWorld();
  if (auto* sdk = world.Services().Get<AdsSdk>()) sdk->SetDeliverEventsOnMainThread(true);
  auto* store = world.Services().Get<KeyValueStore>();
  if (!store) return;
  bool wrote = false;
  if (!store->HasKey(kUmpCheckedKey)) {
    store->SetString(kUmpCheckedKey, kNo);
    wrote = true;
  }
  if (!store->HasKey(kPlayerRegionKey)) {
    store->SetString(kPlayerRegionKey, kNonEea);
    wrote = true;
  }
  if (wrote) store->Save();
}

void ConsentCheck::Start() {
  if (IsInternetReachable()) {
    StartGame();
    return;
  }
  SetActive(NoInternetPopup, true);
  InvokeRepeating("Wait4Internet", kFirstInternetCheckSeconds, kInternetCheckIntervalSeconds,
                  [this] { Wait4Internet(); });
}

void ConsentCheck::OnDestroy() {
  alive_.reset();
}

bool ConsentCheck::IsInternetReachable() const {
  // Without an operating system to ask there is nothing to wait for.
  const auto* os = GetWorld().Services().Get<OperatingSystem>();
  return !os || os->IsInternetReachable();
}

void ConsentCheck::Wait4Internet() {
  if (!IsInternetReachable()) return;
  CancelInvoke("Wait4Internet");
  SetActive(NoInternetPopup, false);
  StartGame();
}

void ConsentCheck::StartGame() {
  const auto* store = GetWorld().Services().Get<KeyValueStore>();
  const std::string checked = store ? store->GetString(kUmpCheckedKey, "") : "";
  const std::string region = store ? store->GetString(kPlayerRegionKey, "") : "";
  if (checked != kYes) {
    CheckForConsent();
  } else if (region == kNonEea) {
    InitializeAdsAndProceed(ConsentStatus::NotRequired);
  } else if (region == kEea) {
    InitializeAdsAndProceed(ConsentStatus::Obtained);
  } else {
    // A region this game never writes: the stored answer cannot be trusted, so the player goes
    // through the gate again, which ends in a notice or in proceeding and rewrites the region.
    Log::Warning("ConsentCheck: stored region \"" + region + "\" is unknown; asking again");
    CheckForConsent();
  }
}

void ConsentCheck::CheckForConsent() {
  auto* consent = GetWorld().Services().Get<ConsentSdk>();
  if (!consent) {
    Log::Warning("ConsentCheck: no consent service; proceeding without consent");
    InitializeAdsAndProceed(ConsentStatus::NotRequired);
    return;
  }
  ConsentRequestParameters parameters;
  parameters.TagForUnderAgeOfConsent = false;
  consent->Update(parameters,
                  [alive = std::weak_ptr<ConsentCheck*>(alive_)](const ConsentError* error) {
                    if (auto self = alive.lock()) (*self)->OnConsentInfoUpdated(error != nullptr);
                  });
}

void ConsentCheck::OnConsentInfoUpdated(bool failed) {
  if (failed) {
    Log::Info("ConsentCheck: consent information could not be updated; proceeding");
    InitializeAdsAndProceed(ConsentStatus::NotRequired);
    return;
  }
  const auto* consent = GetWorld().Services().Get<ConsentSdk>();
  const ConsentStatus status = consent ? consent->Status() : ConsentStatus::Unknown;
  switch (status) {
    case ConsentStatus::NotRequired:
      ShowNotice(Non_EEA_And_Unknown_RegionPrivacyHolder);
      return;
    case ConsentStatus::Required:
      ShowNotice(EEA_Region_AskingForConsentHolder);
      return;
    case ConsentStatus::Obtained:
      // Consent was given before although our own keys do not say so (they were cleared, or
      // the form's answer was never stored): go on with the consent-region configuration.
      InitializeAdsAndProceed(ConsentStatus::Obtained);
      return;
    case ConsentStatus::Unknown:
      break;
  }
  InitializeAdsAndProceed(ConsentStatus::NotRequired);
}

// The notice's card is see-through, so the checking card under it showed as a stray box.
void ConsentCheck::ShowNotice(GameObject* notice) {
  SetActive(CheckingHolder, false);
  SetActive(notice, true);
}

void ConsentCheck::Non_EEA_AgreedAndProceed() {
  if (isProceeding_) return;
  if (auto* store = GetWorld().Services().Get<KeyValueStore>()) {
    store->SetString(kUmpCheckedKey, kYes);
    store->SetString(kPlayerRegionKey, kNonEea);
    store->Save();
  }
  InitializeAdsAndProceed(ConsentStatus::NotRequired);
}

void ConsentCheck::EEA_AgreedAndProceed() {
  InitializeAdsAndProceed(ConsentStatus::Required);
}

void ConsentCheck::ShowPrivacyPolicy() {
  AdsManager::Instance(GetWorld())->ShowPrivacyPolicy();
}

void ConsentCheck::InitializeAdsAndProceed(ConsentStatus status) {
  // A second tap on a notice must not start a second feed download or scene load.
  if (isProceeding_) return;
  isProceeding_ = true;
  AdsManager::Instance(GetWorld())->SetupAndInitializeAds(status);
  StartCoroutine(LoadNextSceneCo());
}

Coroutine ConsentCheck::LoadNextSceneCo() {
  SetActive(PrivacyPanel, false);
  SetActive(LoadingPanel, true);
  CPManager::Instance(GetWorld())->InitializeCrossPromotion();
  co_await WaitRealtime{TimeToLoadNextScene};
  GetWorld().LoadScene(kNextSceneIndex);
}

}  // namespace sb
