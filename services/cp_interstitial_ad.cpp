/*
 * Runs the full-screen promotion panel as a cycle: wait for the manager's picture, show it on
 * request, then hide and wait for the next. CheckForInterstitialAdCo copies the link and picture
 * and sets IsAdLoaded, which ShowAd needs and uses up. A tap or a permitted close resets the panel
 * through BeforeAdLoadSetup and starts the next round in WaitForNextAd.
 */
#include "services/cp_interstitial_ad.h"

#include <charconv>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/os/operating_system.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/cp_manager.h"

namespace sb {

void CPInterstitialAd::Start() {
  if (AdCloseBtn) AdCloseBtn->Bind("OnAdClose", [this] { OnAdClose(); });
  if (AdBtn) AdBtn->Bind("OnAdClick", [this] { OnAdClick(); });
  BeforeAdLoadSetup();
  checkCo_ = StartCoroutine(CheckForInterstitialAdCo());
}

void CPInterstitialAd::BeforeAdLoadSetup() {
  if (BgImage) BgImage->SetEnabled(false);
  if (AdHolder) AdHolder->SetActive(false);
  if (CloseIcon) CloseIcon->SetActive(false);
  if (CountdownText) CountdownText->SetActive(false);
  IsAdCloseableNow = false;
  IsAdLoaded = false;
}

Coroutine CPInterstitialAd::CheckForInterstitialAdCo() {
  CPManager* manager = CPManager::Instance(GetWorld());
  const WaitUntil ready{[manager] { return manager->IsInterstitialAdReady(); }};
  co_await ready;
  AdStoreLink = manager->GetInterstitialAdStoreLink();
  // Without a picture IsAdLoaded stays false, so ShowAd does nothing.
  if (!manager->GetInterstitialAdImage()) co_return;
  if (AdImage) AdImage->Picture = manager->GetInterstitialAdImage();
  IsAdLoaded = true;
  checkCo_ = {};
}

void CPInterstitialAd::ShowAd() {
  // Nothing to show yet (or already shown once): a blank panel would only trap the player.
  if (!IsAdLoaded) return;
  if (UseCountdownToCloseAd) {
    CountdownCoObj = {};
    CountdownCoObj = StartCoroutine(CountdownCo());
  } else {
    IsAdCloseableNow = true;
    if (CloseIcon) CloseIcon->SetActive(true);
  }
  if (BgImage) BgImage->SetEnabled(true);
  if (AdHolder) AdHolder->SetActive(true);
  // Each loaded ad is shown once; CanShowAd is false again until the next check finishes.
  IsAdLoaded = false;
}

void CPInterstitialAd::SetCountdownLabel(float value) {
  if (!CountdownText) return;
  auto* label = CountdownText->GetComponentInChildren<Text>(true);
  if (!label) return;
  char buffer[32];
  // Writes the shortest text that reads back as the same float: 3 gives "3" and 2.5 gives "2.5".
  // No terminator is added, so the end pointer bounds the string.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  label->SetText(std::string(buffer, end));
}

Coroutine CPInterstitialAd::CountdownCo() {
  if (CountdownText) CountdownText->SetActive(true);
  float counter = CountdownTime;
  // A time of 3 shows 3, 2, 1 and frees the close button after three seconds. A time of 2.5 shows
  // 2.5, 1.5, 0.5 and also takes three waits. Zero or less frees it at once.
  while (counter > 0) {
    SetCountdownLabel(counter);
    counter -= 1;
    co_await WaitRealtime{1};
  }
  IsAdCloseableNow = true;
  if (CloseIcon) CloseIcon->SetActive(true);
  if (CountdownText) CountdownText->SetActive(false);
  CountdownCoObj = {};
}

void CPInterstitialAd::WaitForNextAd() {
  // Must come before the new check: it lowers the manager's ready flag, so the check waits for the
  // next picture instead of taking the old one again.
  if (CPManager* manager = CPManager::Instance(GetWorld())) manager->LoadInterstitialAd();
  // One wait at a time, however often the buttons are pressed.
  if (checkCo_) StopCoroutine(checkCo_);
  checkCo_ = StartCoroutine(CheckForInterstitialAdCo());
}

void CPInterstitialAd::OnAdClick() {
  // A countdown left running would bring the close icon back onto the hidden panel.
  if (CountdownCoObj) {
    StopCoroutine(CountdownCoObj);
    CountdownCoObj = {};
  }
  BeforeAdLoadSetup();
  if (auto* os = GetWorld().Services().Get<OperatingSystem>()) os->OpenUrl(AdStoreLink);
  WaitForNextAd();
}

void CPInterstitialAd::OnAdClose() {
  // Presses during the countdown are ignored. Once closing is allowed the countdown has run to its
  // end, so there is nothing to stop here.
  if (!IsAdCloseableNow) return;
  BeforeAdLoadSetup();
  WaitForNextAd();
}

}  // namespace sb
