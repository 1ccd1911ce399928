/*
 * Runs a level's clock and settles how the level ends. StartLevel starts the countdown; when it
 * runs out, time is frozen and an offer of extra seconds either starts a new countdown or ends the
 * level as time-up. Win, failure and time-up compete for one outcome: isLevelDecided_ and the game
 * manager's IsGameEnded let the first through and turn the rest away. Panels that follow an ad
 * open through ShowAdThenPanel, which waits in real time because the time scale may be 0. The ads,
 * sound and game managers are looked up when needed and may be absent.
 */
#include "play/play_scene_ui.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/level_handler.h"
#include "play/object_helpers.h"
#include "play/player.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "services/reward_recipients.h"
#include "state/game_manager.h"
#include "state/sound_manager.h"

namespace sb {

namespace {

// The same id is set on the ads manager when the offer's video is requested and compared in the
// reward callbacks, so both sides have to use this constant.
constexpr const char* kExtraTimeReward = "ExtraTimeReward";

// The play scene's rewarded videos and what each pays.
constexpr std::pair<const char*, void (PlaySceneUI::*)()> kRewards[] = {
    {kExtraTimeReward, &PlaySceneUI::GiveExtraSecondsReward},
    {"CoinsMultiplierReward", &PlaySceneUI::GiveRewardOfCoinsMultiplier},
    {"AutoPark", &PlaySceneUI::AutoParkAfterRewarded},
};

constexpr double kHandAndMapDelay = 2;
constexpr double kStopSoundDelay = 2;
constexpr float kMusicVolume = 0.1f;

// Minutes and seconds, each at least two digits.
std::string Clock(int minutes, int seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
  return buffer;
}

}  // namespace

PlaySceneUI* PlaySceneUI::Instance(World& world) {
  return world.Instances().Get<PlaySceneUI>();
}

// --- helpers ---------------------------------------------------------------------------------

// Only managers that already exist take part; the play scene creates none.
AdsManager* PlaySceneUI::Ads() const {
  return GetWorld().Instances().Get<AdsManager>();
}

GameManager* PlaySceneUI::Game() const {
  return GameManager::Instance(GetWorld());
}

SoundManager* PlaySceneUI::Sound() const {
  return SoundManager::Instance(GetWorld());
}

std::string PlaySceneUI::SelectedMode() const {
  return LevelHandler ? LevelHandler->SelectedMode : std::string();
}

// Without a level handler the analytics calls get level 0 and an empty mode.
int PlaySceneUI::SelectedLevel() const {
  return LevelHandler ? LevelHandler->SelectedLevel : 0;
}

void PlaySceneUI::PlayClick() {
  if (SoundManager* sound = Sound()) sound->PlayButtonClickSound();
}

void PlaySceneUI::SetBusAudio(bool on) {
  if (Player) SetActive(Player->Object().FindDescendant("All Audio Sources"), on);
}

// --- creation ---------------------------------------------------------------------------------

void PlaySceneUI::Awake() {
  World& world = GetWorld();
  // Pausing and failing set the scale to 0, and replay loads the scene without restoring it, so a
  // new play scene starts time itself.
  world.GetTime().SetTimeScale(1);
  world.Instances().Set(this);
  RewardRecipients& recipients = RewardRecipients::Of(world);
  for (const auto& [id, pay] : kRewards) recipients.Register(id, *this);
  if (AdsManager* ads = Ads()) {
    ads->HideBannerOnTopRight();
    ads->HideBigBanner();
    ads->ShowBannerOnTopLeft();
    ads->CheckInternet();
  }
  // While this flag is set, winning, failing and time-up are all refused, so a value left from the
  // previous level has to be cleared.
  if (GameManager* gm = Game()) gm->IsGameEnded = false;
  if (SoundManager* sound = Sound()) {
    if (sound->backgroundLoop) sound->backgroundLoop->SetVolume(kMusicVolume);
    sound->ResumeSound();
    sound->StopReverseBeep();
  }
  SetControls();
  SetDefaultSettings();
}

void PlaySceneUI::Start() {
  Invoke("ShowEngineHandAnim", kHandAndMapDelay, [this] { ShowEngineHandAnim(); });
  Invoke("ShowMiniMap", kHandAndMapDelay, [this] { ShowMiniMap(); });
}

void PlaySceneUI::OnDestroy() {
  // Leaves both registries, so that neither keeps a pointer to the destroyed interface.
  GetWorld().Instances().Clear(this);
  if (RewardRecipients* recipients = RewardRecipients::Find(GetWorld())) recipients->Remove(*this);
}

void PlaySceneUI::OnRewardEarned(const std::string& rewardFor) {
  // An id that is not in the table pays nothing.
  for (const auto& [id, pay] : kRewards) {
    if (rewardFor == id) (this->*pay)();
  }
}

void PlaySceneUI::OnRewardAdNotShown(const std::string& rewardFor) {
  // The other videos are optional extras and need no answer here, but the extra-time offer has the
  // level frozen and waiting.
  if (rewardFor == kExtraTimeReward) OnSkipRewardedInterClick();
}

// The extra-time offer has stopped the level; closing its ad early must not leave it stopped
// for ever, so it ends the level as time-up, as skipping the offer does.
void PlaySceneUI::OnRewardAdClosedEarly(const std::string& rewardFor) {
  if (rewardFor == kExtraTimeReward) OnSkipRewardedInterClick();
}

// --- opening and the timer --------------------------------------------------------------------

void PlaySceneUI::ShowInstruction(std::string Title, std::string Instruction) {
  SetText(LevelTitleText, std::move(Title));
  SetText(InstructionText, std::move(Instruction));
  SetActive(InstructionPanel, true);
}

void PlaySceneUI::StartLevel() {
  SetActive(EngineStartButton, false);
  if (Gear) Gear->Object().SetActive(true);
  SetActive(PlayPanel, true);
  SetActive(MobileDragPanel, true);
  // The handle is kept so that OnLevelWon can stop the countdown.
  timer_ = StartCoroutine(TimeLeft());
}

Coroutine PlaySceneUI::TimeLeft() {
  // The wait comes before the display and zero is shown too, so a LevelTime of 30 shows 00:30
  // after one second and 00:00 after 31, when the loop ends with LevelTime at -1.
  while (LevelTime >= 0) {
    co_await WaitSeconds{1};
    min = LevelTime / 60;
    // The remainder after whole minutes: 125 seconds give min 2 and sec 5, shown as 02:05.
    sec = LevelTime - 60 * min;
    SetText(TimeText, Clock(min, sec));
    LevelTime = LevelTime - 1;
  }
  SetBusAudio(false);
  StartCoroutine(ShowRewardedInterstitialPopup());
  // The popup started above counts down in real time, so freezing the game does not hold up its
  // offer.
  GetWorld().GetTime().SetTimeScale(0);
}

Coroutine PlaySceneUI::ShowRewardedInterstitialPopup() {
  SetActive(ExtraSecondsPopup, true);
  RewardedInterTime = kOfferSeconds;
  ShowRewardedInterstitialAd = true;
  // Counts 05 down to 01, one real second each. Skipping does not break the loop; it clears
  // ShowRewardedInterstitialAd, which is tested once the count is over.
  while (RewardedInterTime > 0) {
    SetText(RewardedInterTimerText, "Video Starts in 0" + std::to_string(RewardedInterTime));
    RewardedInterTime = RewardedInterTime - 1;
    co_await WaitRealtime{1};
  }
  if (ShowRewardedInterstitialAd) {
    if (AdsManager* ads = Ads()) {
      // Set before the request, so that the video is already tied to the extra-time reward when it
      // is shown.
      ads->RewardedAdFor = kExtraTimeReward;
      ads->ShowRewardedInterstitialAd();
    } else {
      // Nobody could ever answer the offer: end the level as a time-up instead of hanging.
      OnSkipRewardedInterClick();
    }
  }
  SetActive(ExtraSecondsPopup, false);
}

void PlaySceneUI::OnSkipRewardedInterClick() {
  GameManager* gm = Game();
  // A level already won, lost or timed out stays as it ended.
  if (isLevelDecided_ || (gm && gm->IsGameEnded)) return;
  // Several paths lead here: a skipped offer, a video not shown or closed early, and a missing ads
  // manager. Setting the flag first lets only one of them start the time-up sequence.
  isLevelDecided_ = true;
  ShowRewardedInterstitialAd = false;
  SetActive(ExtraSecondsPopup, false);
  if (gm) gm->IsGameEnded = true;
  StartCoroutine(ShowAdOnTimeUp());
}

void PlaySceneUI::GiveExtraSecondsReward() {
  // The time is replaced, not added to: the old countdown has already run out and left LevelTime
  // at -1.
  LevelTime = kExtraSeconds;
  SetActive(ExtraSecondsPopup, false);
  GetWorld().GetTime().SetTimeScale(1);
  SetBusAudio(true);
  // That countdown coroutine has finished, so a new one is needed, and its handle replaces the old
  // one for OnLevelWon.
  timer_ = StartCoroutine(TimeLeft());
}

bool PlaySceneUI::OnLevelWon() {
  const GameManager* gm = Game();
  // A repeated win also gets false, because the first one set the flag.
  if (isLevelDecided_ || (gm && gm->IsGameEnded)) return false;
  isLevelDecided_ = true;
  // A countdown left running would still open the extra-time offer and freeze the game after the
  // win.
  StopCoroutine(timer_);
  return true;
}

// --- interstitial before a panel -------------------------------------------------------------

Coroutine PlaySceneUI::ShowAdThenPanel(GameObject* panel) {
  if (AdsManager* ads = Ads()) {
    ads->ShowInterstitial();
    // The manager is looked up afresh on each check instead of being captured, and its
    // disappearance also ends the wait, so the panel still appears.
    co_await WaitUntil{[this] {
      AdsManager* a = Ads();
      return !a || a->MoveOnAfterAd();
    }};
  }
  // Real time is needed: failure, time-up and pause have set the time scale to 0, where a scaled
  // wait would not end.
  co_await WaitRealtime{kPanelAfterAd};
  SetActive(panel, true);
  if (AdsManager* ads = Ads()) ads->ShowBigBanner();
}

Coroutine PlaySceneUI::ShowAdOnTimeUp() {
  if (auto* analytics = GetWorld().Instances().Get<AnalyticsManager>()) {
    analytics->FailLevelOnTime(SelectedMode(), SelectedLevel());
  }
  co_await ShowAdThenPanel(TimeUpPanel);
}

Coroutine PlaySceneUI::ShowAdOnLevelFail() {
  co_await ShowAdThenPanel(LevelFailPanel);
}

Coroutine PlaySceneUI::ShowAdOnPause() {
  co_await ShowAdThenPanel(PausePanel);
}

Coroutine PlaySceneUI::StopSound() {
  // LevelFail starts this just after the failure sound, which gets two real seconds to be heard
  // before all sound is stopped.
  co_await WaitRealtime{kStopSoundDelay};
  if (SoundManager* sound = Sound()) sound->StopSound();
}

// --- failure, pause, leaving -----------------------------------------------------------------

void PlaySceneUI::SetFailReason(const std::string& title) {
  const GameManager* gm = Game();
  // The same test as in LevelFail, so a late reason cannot retitle an outcome that is already
  // settled.
  if (isLevelDecided_ || (gm && gm->IsGameEnded)) return;
  if (LevelFailTitleText) LevelFailTitleText->SetText(title);
}

void PlaySceneUI::LevelFail() {
  GameManager* gm = Game();
  if (isLevelDecided_ || (gm && gm->IsGameEnded)) return;
  // Set before anything else happens, so a second failure, a late time-up or a win finds the level
  // decided and does nothing.
  isLevelDecided_ = true;
  if (auto* analytics = GetWorld().Instances().Get<AnalyticsManager>()) {
    analytics->FailLevel(SelectedMode(), SelectedLevel());
  }
  if (gm) gm->IsGameEnded = true;
  if (SoundManager* sound = Sound()) sound->PlayFailure();
  SetActive(MobileDragPanel, false);
  SetActive(PlayPanel, false);
  StartCoroutine(StopSound());
  StartCoroutine(ShowAdOnLevelFail());
  GetWorld().GetTime().SetTimeScale(0);
}

void PlaySceneUI::OnPauseButtonClick() {
  PlayClick();
  if (SoundManager* sound = Sound()) sound->StopSound();
  SetActive(PlayPanel, false);
  SetActive(MobileDragPanel, false);
  // Pausing leaves isLevelDecided_ alone, so the level can still be won or lost after resuming.
  StartCoroutine(ShowAdOnPause());
  GetWorld().GetTime().SetTimeScale(0);
}

void PlaySceneUI::OnResumeButtonClick() {
  PlayClick();
  if (SoundManager* sound = Sound()) sound->ResumeSound();
  // Takes down the banner that ShowAdThenPanel put up along with the pause panel.
  if (AdsManager* ads = Ads()) ads->HideBigBanner();
  GetWorld().GetTime().SetTimeScale(1);
  SetActive(MobileDragPanel, true);
  SetActive(PlayPanel, true);
  SetActive(PausePanel, false);
}

void PlaySceneUI::OnReplayButtonClick() {
  PlayClick();
  // Nothing is reset here; the reloaded scene's Awake restores the time scale, the sound and the
  // ended flag.
  GetWorld().LoadScene("GamePlay");
}

void PlaySceneUI::OnHomeButtonClick() {
  if (GameManager* gm = Game()) gm->IsHomeButtonClick = true;
  PlayClick();
  if (SoundManager* sound = Sound()) sound->ResumeSound();
  GetWorld().LoadScene("MainMenu");
}

Coroutine PlaySceneUI::FadeInOut(bool Fade, float FadeTime) {
  auto* tweens = GetWorld().Services().Get<TweenManager>();
  const float alpha = Fade ? 1.0f : 0.0f;
  if (Fade) SetActive(FadeInOutCanvas, true);
  if (FadeInOutImage) {
    // A fade still under way would fight this one.
    if (tweens) {
      // Without a tween manager the image jumps straight to its final alpha.
      tweens->Kill(*FadeInOutImage);
      tweens->FadeTo(*FadeInOutImage, alpha, FadeTime);
    } else {
      FadeInOutImage->SetAlpha(alpha);
    }
  }
  // Fading out returns at once, with the tween still running and the canvas left active to cover
  // the screen. A caller that needs full darkness has to wait FadeTime itself.
  if (Fade) co_return;
  // Fading in keeps the canvas until the image has cleared; hiding it sooner would cut the fade
  // short.
  co_await WaitSeconds{FadeTime};
  SetActive(FadeInOutCanvas, false);
}

}  // namespace sb
