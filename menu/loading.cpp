/*
 * Runs the loading scene as one coroutine, with the banners on a timer of their own beside it.
 */
#include "menu/loading.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "services/ads_manager.h"
#include "state/sound_manager.h"

namespace sb {

void Loading::Start() {
  // The waits below count game time, so a scale of 0 carried over from another scene would stall
  // them.
  GetWorld().GetTime().SetTimeScale(1);
  StartCoroutine(LoadingMain());
}

Coroutine Loading::LoadingMain() {
  Invoke("ShowAds", kShowAdsDelaySeconds, [this] { ShowAds(); });
  if (LoadingPanel) LoadingPanel->SetActive(true);
  // Single precision on purpose: from 0 this takes 51 steps, as the logo always has.
  while (Logo && Logo->FillAmount < 1.0f) {
    Logo->FillAmount += kFillStep;
    co_await WaitSeconds{kFillStepSeconds};
  }
  if (SoundManager* sound = SoundManager::Instance(GetWorld()); sound && sound->backgroundLoop) {
    sound->backgroundLoop->SetVolume(kMusicVolume);
  }
  // An empty logo takes about 5.1 seconds to fill, so the menu loads after about 10.1.
  co_await WaitSeconds{kHoldSeconds};
  GetWorld().LoadScene("MainMenu");
}

void Loading::ShowAds() {
  AdsManager* ads = AdsManager::Instance(GetWorld());
  ads->ShowBannerOnTopRight();
  ads->ShowBigBanner();
}

}  // namespace sb
