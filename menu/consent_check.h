#pragma once

#include <memory>

#include "platform/consent/consent_status.h"
#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"

namespace sb {

class GameObject;

// The start-up gate of the consent scene: waits for a connection, decides from the stored
// answers and the consent service whether the player first sees a privacy notice or a consent
// request, hands the resulting consent status to the ads manager, starts the cross-promotion
// feed and, after a fixed real-time wait, loads the loading scene (build index 1).
class ConsentCheck : public Component {
 public:
  static constexpr const char* kUmpCheckedKey = "IsUmpChecked";
  static constexpr const char* kPlayerRegionKey = "PlayerRegion";
  static constexpr const char* kYes = "Yes";
  static constexpr const char* kNo = "No";
  static constexpr const char* kEea = "EEA";
  static constexpr const char* kNonEea = "Non_EEA";
  static constexpr double kFirstInternetCheckSeconds = 1;
  static constexpr double kInternetCheckIntervalSeconds = 3;
  static constexpr int kNextSceneIndex = 1;

  GameObject* PrivacyPanel = nullptr;
  GameObject* LoadingPanel = nullptr;
  GameObject* Non_EEA_And_Unknown_RegionPrivacyHolder = nullptr;
  GameObject* EEA_Region_AskingForConsentHolder = nullptr;
  GameObject* NoInternetPopup = nullptr;
  // "Checking your privacy settings…": shown until a notice takes its place.
  GameObject* CheckingHolder = nullptr;
  float TimeToLoadNextScene = 5;

  // Bound to the notices' buttons.
  void Non_EEA_AgreedAndProceed();
  void EEA_AgreedAndProceed();
  void ShowPrivacyPolicy();

  // True once the gate has handed a status to the ads manager and is waiting to move on.
  bool IsProceeding() const { return isProceeding_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void StartGame();
  void Wait4Internet();
  void CheckForConsent();
  void OnConsentInfoUpdated(bool failed);
  void InitializeAdsAndProceed(ConsentStatus status);
  void ShowNotice(GameObject* notice);
  Coroutine LoadNextSceneCo();
  bool IsInternetReachable() const;

  bool isProceeding_ = false;
  // The consent service may answer after the scene is gone; its report is then dropped.
  std::shared_ptr<ConsentCheck*> alive_ = std::make_shared<ConsentCheck*>(this);
};

}  // namespace sb
