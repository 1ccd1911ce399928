/*
 * Runs consent, loading, showing and rewards for ads, along with the offline pause.
 * SetupAndInitializeAds picks a path by consent status; once the SDK reports that it is
 * initialised, the banners and one ad of each full-screen kind are loaded. The three kinds share
 * one Load routine, which drops outdated reports and retries after failures. When a shown ad
 * closes or fails, its handlers settle the outcome and load the next one. Callers set
 * RewardedAdFor before a rewarded show, because the result is routed by that string, and they poll
 * MoveOnAfterAd and MoveOnAfterNet instead of receiving a callback.
 */
#include "services/ads_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/ads_sdk.h"
#include "platform/consent/consent_sdk.h"
#include "platform/engine/log.h"
#include "platform/engine/persistent_singleton.h"
#include "platform/engine/running_flag.h"
#include "platform/engine/world.h"
#include "platform/os/operating_system.h"
#include "platform/settings/settings.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/icon.h"
#include "platform/ui/persistent_canvas.h"
#include "platform/ui/text.h"
#include "services/analytics_manager.h"
#include "services/reward_recipient.h"
#include "services/reward_recipients.h"

namespace sb {

namespace {

constexpr const char* kExtraTimeReward = "ExtraTimeReward";

// The reward identifiers that are paid, in the order they are compared; each is paid to the
// recipient registered for it, and dropped when none is (its scene has gone).
constexpr const char* kRewardIds[] = {
    "FreeCoinsRV",
    "FreeCoinsRI",
    kExtraTimeReward,
    "TryBus",
    "UnlockMode",
    "CoinsMultiplierReward",
    "CoinsMultiplierRewardTutorial",
    "AutoPark",
    "SkipTutorial",
};

// Gives null both when the world has no registry and when the registry yields nobody, so callers
// need a single test.
RewardRecipient* RecipientFor(World& world, const std::string& rewardFor) {
  RewardRecipients* recipients = RewardRecipients::Find(world);
  return recipients ? recipients->For(rewardFor) : nullptr;
}

}  // namespace

// One full-screen kind: its delayed-call name and the fields and operations it uses.
template <class Ad>
struct AdsManager::Kind {
  // Also the key under which a retry is scheduled and cancelled, so each kind needs its own.
  const char* Name;
  // Pointers to members rather than to objects: the single Load body applies them to `this` and so
  // works on whichever fields the kind names.
  std::unique_ptr<Ad> AdsManager::*Held;
  int AdsManager::*Attempts;
  unsigned AdsManager::*Loads;
  std::string AdsManager::*AdUnitId;
  // The retry goes through the kind's own load method, which builds a fresh Kind and enters Load
  // again.
  void (AdsManager::*Reload)();
  void (AdsManager::*Register)(Ad&);
  void (AdsSdk::*SdkLoad)(const std::string&, const AdRequest&, AdsSdk::LoadCallback<Ad>);
};

// Wraps a callback so that it runs only while alive_ still holds its pointer. The wrapper keeps a
// weak reference, so a report pending in the SDK does not prolong the manager's life, and after
// OnDestroy the lock fails and the call does nothing. Wrap each callback handed to an SDK that
// captures `this`.
template <class F>
auto AdsManager::Guarded(F f) {
  return [alive = std::weak_ptr<AdsManager*>(alive_), f = std::move(f)](auto&&... args) mutable {
    if (alive.lock()) f(std::forward<decltype(args)>(args)...);
  };
}

// --- creation ----------------------------------------------------------------------

AdsManager* AdsManager::Instance(World& world) {
  return PersistentSingleton<AdsManager>::Create(world, "AdsManager");
}

// The first manager to claim the singleton does the set-up. A duplicate stops here, before it
// reads settings or creates notices, and isDuplicate_ later keeps it from starting a network wait
// or an interstitial gate.
void AdsManager::Awake() {
  isDuplicate_ = !PersistentSingleton<AdsManager>::Claim(*this);
  if (isDuplicate_) return;
  World& world = GetWorld();
  if (auto* os = world.Services().Get<OperatingSystem>()) os->SetNeverSleep(true);
  // The report handlers change fields and scene objects without any locking, so they have to
  // arrive on the main thread.
  if (AdsSdk* sdk = Sdk()) sdk->SetDeliverEventsOnMainThread(true);
  TakeSettings();
  CreateNotices();
}

void AdsManager::OnDestroy() {
  // Expires the weak references held by guarded callbacks, so reports that come in from here on
  // are ignored.
  alive_.reset();
  GetWorld().Instances().Clear(this);
}

AdsSdk* AdsManager::Sdk() const {
  return GetWorld().Services().Get<AdsSdk>();
}

void AdsManager::TakeSettings() {
  const auto* settings = GetWorld().Services().Get<Settings>();
  if (!settings) return;
  const auto take = [&](std::string& field, const char* key) {
    // A value set by the scene wins; the settings only fill what is empty.
    if (field.empty()) field = settings->GetString(key);
  };
  take(InterstitialAdId, "ads.unit.interstitial");
  take(RewardedAdId, "ads.unit.rewarded");
  take(RewardedInterstitialAdId, "ads.unit.rewarded_interstitial");
  take(PrivacyPolicyLink, "links.privacy");
  // The list is taken as a whole: if the scene supplied even one slot, none of these is added. The
  // order matters, since the show and hide methods address the slots by index 0, 1 and 2. All
  // three use the same unit identifier.
  if (bannerAd.empty()) {
    const std::string id = settings->GetString("ads.unit.banner");
    bannerAd.emplace_back(id, BannerAd::BannerPositions::TopRight,
                          BannerAd::BannerSizes::Standard_320x50);
    bannerAd.emplace_back(id, BannerAd::BannerPositions::TopLeft,
                          BannerAd::BannerSizes::Standard_320x50);
    bannerAd.emplace_back(id, BannerAd::BannerPositions::BottomLeft,
                          BannerAd::BannerSizes::MediumRectangle_300x250);
  }
}

// Creates only the notices the scene has not supplied; each pointer is tested on its own, so a
// scene may bring one and leave the rest to this method.
void AdsManager::CreateNotices() {
  World& world = GetWorld();
  if (!AdMayAppearPanel) {
    // Each notice stands on a card: bare words were lost against a bright scene.
    AdMayAppearPanel =
        &PersistentCanvas::AddBlockingPanel(world, "AdMayAppearPanel", UiPalette::Dim);
    PersistentCanvas::AddCard(*AdMayAppearPanel, "AdMayAppearCard", {0.5f, 0.5f}, {900, 200});
    Text& words = PersistentCanvas::AddLabel(*AdMayAppearPanel, "AdMayAppearText",
                                             "An ad may appear…", {0.5f, 0.5f}, {820, 120}, 56);
    words.Face = Text::FontFace::Bold;
    words.Icon = Icon::Video;
  }
  if (!UpdateGdprConsentError) {
    UpdateGdprConsentError =
        &PersistentCanvas::AddChild(world, "UpdateGdprConsentError", {0.5f, 0.1f}, {1300, 150});
    PersistentCanvas::AddCard(*UpdateGdprConsentError, "UpdateGdprConsentErrorCard", {0.5f, 0.5f},
                              {1300, 150});
    PersistentCanvas::AddLabel(*UpdateGdprConsentError, "UpdateGdprConsentErrorText",
                               "Your privacy choices could not be updated. Please try again later.",
                               {0.5f, 0.5f}, {1220, 130}, 36)
        .Icon = Icon::Privacy;
  }
  if (!NoInternetPopup) {
    NoInternetPopup = &PersistentCanvas::AddBlockingPanel(world, "NoInternetPopup", UiPalette::Dim);
    PersistentCanvas::AddCard(*NoInternetPopup, "NoInternetCard", {0.5f, 0.5f}, {1300, 400});
    PersistentCanvas::AddLabel(*NoInternetPopup, "NoInternetIcon", "", {0.5f, 0.6f}, {160, 120}, 80)
        .Icon = Icon::Wifi;
    PersistentCanvas::AddLabel(*NoInternetPopup, "NoInternetText",
                               "No internet connection.\nPlease connect to continue.",
                               {0.5f, 0.45f}, {1200, 200}, 56)
        .Face = Text::FontFace::Bold;
  }
}

void AdsManager::SetNotice(GameObject* notice, bool active) {
  if (!notice) return;
  // Brought to the front only when it goes from hidden to shown. The network wait calls this every
  // second while offline, and those repeats leave the sibling order alone.
  if (active && !notice->ActiveSelf()) notice->SetAsLastSibling();
  notice->SetActive(active);
}

// --- network -------------------------------------------------------------------------

bool AdsManager::IsReachable() const {
  // Without an operating system to ask, assume a connection rather than pause for ever.
  const auto* os = GetWorld().Services().Get<OperatingSystem>();
  return !os || os->IsInternetReachable();
}

void AdsManager::CheckInternet() {
  if (isDuplicate_) return;
  // One wait at a time: a scene created while offline takes over the running one.
  StopCoroutine(netWait_);
  netWait_ = StartCoroutine(WaitForNet());
}

// Tests at once and then each second until the device is reachable. With a connection on the first
// pass it finishes without waiting and the popup is not shown.
Coroutine AdsManager::WaitForNet() {
  Time& time = GetWorld().GetTime();
  while (true) {
    if (IsReachable()) {
      SetNotice(NoInternetPopup, false);
      isInternetConnected_ = true;
      // Sets 1 outright instead of restoring an earlier scale, so a different time scale has to be
      // set again after this wait ends.
      time.SetTimeScale(1);
      co_return;
    }
    time.SetTimeScale(0);
    isInternetConnected_ = false;
    SetNotice(NoInternetPopup, true);
    // Must be real time: the scale is 0 here, so a wait in game time would not end.
    co_await WaitRealtime{1};
  }
}

void AdsManager::CheckInternetStatus() {
  if (IsReachable()) return;
  SetNotice(NoInternetPopup, true);
  // A second call while still offline replaces the running repeat instead of adding another. The
  // first test comes after 1 second and later ones every 4 seconds.
  CancelInvoke("WaitForInternet");
  InvokeRepeating("WaitForInternet", 1, 4, [this] { WaitForInternet(); });
}

void AdsManager::WaitForInternet() {
  if (!IsReachable()) return;
  if (IsInvoking("WaitForInternet")) CancelInvoke("WaitForInternet");
  SetNotice(NoInternetPopup, false);
}

// --- consent and initialisation --------------------------------------------------------

RequestConfiguration AdsManager::AdRequestConfiguration() {
  RequestConfiguration configuration;
  configuration.MaxAdContentRating = "MA";
  configuration.TagForChildDirectedTreatment = RequestConfiguration::Tag::False;
  configuration.TagForUnderAgeOfConsent = RequestConfiguration::Tag::False;
  return configuration;
}

// Entry point for starting ads. Once the SDK has reported success, further calls do nothing. The
// switch has no default, so a number outside the enumeration, say 7, falls through to the warning
// and starts nothing.
void AdsManager::SetupAndInitializeAds(ConsentStatus status) {
  if (isAdSdkInitialized_) return;
  switch (status) {
    case ConsentStatus::Unknown:
    case ConsentStatus::NotRequired:
      if (AdsSdk* sdk = Sdk()) {
        sdk->SetPartnerConsent(true);
        sdk->SetPartnerDoNotSell(false);
        sdk->SetPartnerAgeRestrictedUser(false);
      }
      InitializeAds(AdRequestConfiguration());
      return;
    case ConsentStatus::Required:
      GetPlayerConsent();
      return;
    case ConsentStatus::Obtained:
      InitializeAdsWith_EEA();
      return;
  }
  Log::Warning("AdsManager: consent status " + std::to_string(static_cast<int>(status)) +
               " is not one of 0 to 3; ads stay off");
}

// Two steps, each answered by a report: refresh the consent information, then show the form if it
// is required. Errors put up the notice, and every branch here, failed or not, goes on to
// InitializeAdsWith_EEA, so a consent error does not stop initialisation.
void AdsManager::GetPlayerConsent() {
  auto* consent = GetWorld().Services().Get<ConsentSdk>();
  if (!consent) {
    Log::Warning("AdsManager: no consent service; ads start with the consent-region settings");
    ShowConsentError();
    InitializeAdsWith_EEA();
    return;
  }
  consent->Update(
      ConsentRequestParameters{false}, Guarded([this](const ConsentError* error) {
        // Looked up again because the report can come later, when the service found above may no
        // longer be registered.
        auto* sdk = GetWorld().Services().Get<ConsentSdk>();
        if (error || !sdk) {
          ShowConsentError();
          InitializeAdsWith_EEA();
          return;
        }
        sdk->LoadAndShowConsentFormIfRequired(Guarded([this](const ConsentError* formError) {
          if (formError) {
            ShowConsentError();
          } else if (auto* store = GetWorld().Services().Get<KeyValueStore>()) {
            // Written only when the form step ended without an error, and saved before the ads are
            // started.
            store->SetString("IsUmpChecked", "Yes");
            store->SetString("PlayerRegion", "EEA");
            store->Save();
          }
          InitializeAdsWith_EEA();
        }));
      }));
}

void AdsManager::ShowConsentError() {
  SetNotice(UpdateGdprConsentError, true);
  // Restarts the countdown. With errors at 0 and 2 seconds the notice closes at 5 seconds; without
  // the cancel the first timer would close it at 3.
  CancelInvoke("AutoCloseGdprConsentError");
  Invoke("AutoCloseGdprConsentError", kConsentErrorSeconds,
         [this] { AutoCloseGdprConsentError(); });
}

void AdsManager::AutoCloseGdprConsentError() {
  SetNotice(UpdateGdprConsentError, false);
}

// Reopens the choices on request. Unlike GetPlayerConsent it does not start the ads afterwards; it
// only reports an error.
void AdsManager::UpdateGdprConset() {
  auto* consent = GetWorld().Services().Get<ConsentSdk>();
  if (!consent) {
    ShowConsentError();
    return;
  }
  consent->ShowPrivacyOptionsForm(Guarded([this](const ConsentError* error) {
    if (error) ShowConsentError();
  }));
}

void AdsManager::ShowPrivacyPolicy() {
  auto* os = GetWorld().Services().Get<OperatingSystem>();
  if (!os || PrivacyPolicyLink.empty()) {
    Log::Warning("AdsManager: no privacy-policy address to open");
    return;
  }
  os->OpenUrl(PrivacyPolicyLink);
}

void AdsManager::InitializeAdsWith_EEA() {
  InitializeAds(AdRequestConfiguration());
}

// The configuration is set before Initialize, so it is in place when the report below starts the
// first loads.
void AdsManager::InitializeAds(const RequestConfiguration& configuration) {
  AdsSdk* sdk = Sdk();
  if (!sdk) {
    Log::Warning("AdsManager: no ads SDK; ads stay off");
    return;
  }
  sdk->SetRequestConfiguration(configuration);
  sdk->Initialize(Guarded([this](const InitializationStatus* status) {
    // Without a status the flag stays false, so a later SetupAndInitializeAds can try again.
    if (!status) return;
    isAdSdkInitialized_ = true;
    if (AdsSdk* s = Sdk()) {
      for (auto& slot : bannerAd) slot.Load(*s);
    }
    LoadInterstitialAd();
    LoadRewardedAd();
    LoadRewardedInterstitialAd();
  }));
}

// --- banners ----------------------------------------------------------------------------

void AdsManager::ShowBanner(int BannerIndex) {
  // The range is tested before the cast, because a negative index would turn into a huge unsigned
  // one.
  if (BannerIndex < 0 || BannerIndex >= static_cast<int>(bannerAd.size())) return;
  if (AdsSdk* sdk = Sdk()) bannerAd[static_cast<std::size_t>(BannerIndex)].Show(*sdk);
}

void AdsManager::HideBanner(int BannerIndex) {
  if (BannerIndex < 0 || BannerIndex >= static_cast<int>(bannerAd.size())) return;
  bannerAd[static_cast<std::size_t>(BannerIndex)].Hide();
}

void AdsManager::DestroyBanner(int BannerIndex) {
  if (BannerIndex < 0 || BannerIndex >= static_cast<int>(bannerAd.size())) return;
  bannerAd[static_cast<std::size_t>(BannerIndex)].Destroy();
}

// Works with fewer than three slots too, since HideBanner ignores an index beyond the list.
void AdsManager::HideAllBanners() {
  HideBanner(0);
  HideBanner(1);
  HideBanner(2);
}

// --- loading of the full-screen ads -----------------------------------------------------

double AdsManager::BackOffSeconds(int failures) {
  return std::pow(2.0, std::clamp(failures, 0, kMaxBackOffExponent));
}

// Replaces the held ad of one kind. The report either stores the new ad and attaches its handlers,
// or schedules the kind's own load method again after the back-off.
template <class Ad>
void AdsManager::Load(Kind<Ad> kind) {
  auto& held = this->*kind.Held;
  // The old ad goes before the request is made, so the slot is empty until a new one arrives, and
  // stays empty if there is no SDK.
  if (held) {
    held->Destroy();
    held.reset();
  }
  AdsSdk* sdk = Sdk();
  if (!sdk) return;
  // Numbers this request. If request 5 starts while 4 is pending, the report of 4 finds 5 in the
  // counter and is discarded, so it can neither fill the slot nor schedule a retry.
  const unsigned load = ++(this->*kind.Loads);
  (sdk->*kind.SdkLoad)(this->*kind.AdUnitId, AdRequest{},
                       Guarded([this, kind, load](std::unique_ptr<Ad> ad, const AdError* error) {
                         if (load != this->*kind.Loads) {
                           // An outdated ad is not stored anywhere, so it is destroyed explicitly
                           // here.
                           if (ad) ad->Destroy();
                           return;
                         }
                         // Clears a retry still waiting from before, so that after this report at
                         // most one is pending for the kind.
                         CancelInvoke(kind.Name);
                         if (error || !ad) {
                           int& attempts = this->*kind.Attempts;
                           // The cap keeps the counter from overflowing: it stops at 1,048,577,
                           // long after the delay has stopped growing at 6.
                           attempts = std::min(attempts, 1 << 20) + 1;
                           Invoke(kind.Name, BackOffSeconds(attempts),
                                  [this, kind] { (this->*kind.Reload)(); });
                           return;
                         }
                         // A success ends the run of failures, so the next failure waits 2 s
                         // again.
                         this->*kind.Attempts = 0;
                         // Stored first, then registered: the handlers are attached to the ad the
                         // manager now owns.
                         auto& slot = this->*kind.Held;
                         slot = std::move(ad);
                         (this->*kind.Register)(*slot);
                       }));
}

// The initialisers are matched by position, so their order must follow the fields of Kind.
void AdsManager::LoadInterstitialAd() {
  Load(Kind<InterstitialAd>{
      "LoadInterstitialAd", &AdsManager::interstitialAd_,
      &AdsManager::reloadInterstitialAdAttempts_, &AdsManager::interstitialLoads_,
      &AdsManager::InterstitialAdId, &AdsManager::LoadInterstitialAd,
      &AdsManager::RegisterInterstitialAdEventHandlers, &AdsSdk::LoadInterstitialAd});
}

void AdsManager::LoadRewardedAd() {
  Load(Kind<RewardedAd>{"LoadRewardedAd", &AdsManager::rewardedAd_,
                        &AdsManager::reloadRewardedAdAttempts_, &AdsManager::rewardedLoads_,
                        &AdsManager::RewardedAdId, &AdsManager::LoadRewardedAd,
                        &AdsManager::RegisterRewardedAdEventHandlers, &AdsSdk::LoadRewardedAd});
}

void AdsManager::LoadRewardedInterstitialAd() {
  Load(Kind<RewardedInterstitialAd>{
      "LoadRewardedInterstitialAd", &AdsManager::rewardedInterstitialAd_,
      &AdsManager::reloadRewardedInterstitialAdAttempts_, &AdsManager::rewardedInterstitialLoads_,
      &AdsManager::RewardedInterstitialAdId, &AdsManager::LoadRewardedInterstitialAd,
      &AdsManager::RegisterRewardedInterstititialAdEventHandlers,
      &AdsSdk::LoadRewardedInterstitialAd});
}

namespace {
// Gives the remaining events empty handlers. It must leave the closed and failed handlers alone,
// since the callers have already set those.
void IgnoreTheRest(FullScreenAd& ad) {
  ad.OnAdPaid = [](const AdValue&) {};
  ad.OnAdImpressionRecorded = [] {};
  ad.OnAdClicked = [] {};
  ad.OnAdFullScreenContentOpened = [] {};
}
}  // namespace

void AdsManager::RegisterInterstitialAdEventHandlers(InterstitialAd& ad) {
  // Closed and failed end the same way: the screen flag drops, the polling callers are released,
  // and the next ad is requested. Without the failure case those callers would wait on.
  auto ended = Guarded([this] {
    interstitialOnScreen_ = false;
    AfterAd();
    LoadInterstitialAd();
  });
  ad.OnAdFullScreenContentClosed = ended;
  // `mutable` is required because the guarded wrapper's call operator is not const.
  ad.OnAdFullScreenContentFailed = [ended](const AdError&) mutable { ended(); };
  IgnoreTheRest(ad);
}

void AdsManager::RegisterRewardedAdEventHandlers(RewardedAd& ad) {
  // Closing is not the moment of payment: the reward callback given to Show has already paid if
  // the ad was watched. This only deals with an early close and then loads the next ad.
  ad.OnAdFullScreenContentClosed = Guarded([this] {
    RewardedAdEnded(rewardedEarned_);
    LoadRewardedAd();
  });
  // An ad that cannot take the screen is as good as none: the caller hears of it.
  ad.OnAdFullScreenContentFailed = Guarded([this](const AdError&) {
    RewardedVideoAdResult(false);
    LoadRewardedAd();
  });
  IgnoreTheRest(ad);
}

// Same flow as for the rewarded ad, with this kind's own flag and load method.
void AdsManager::RegisterRewardedInterstititialAdEventHandlers(RewardedInterstitialAd& ad) {
  ad.OnAdFullScreenContentClosed = Guarded([this] {
    RewardedAdEnded(rewardedInterstitialEarned_);
    LoadRewardedInterstitialAd();
  });
  ad.OnAdFullScreenContentFailed = Guarded([this](const AdError&) {
    RewardedVideoAdResult(false);
    LoadRewardedInterstitialAd();
  });
  IgnoreTheRest(ad);
}

// --- showing -----------------------------------------------------------------------------

void AdsManager::ShowInterstitial() {
  if (isDuplicate_) return;
  // A gate already running releases every caller when it ends; a second one would release
  // them while the first ad is still on screen.
  if (interstitialHandlerRunning_ || interstitialOnScreen_) return;
  StartCoroutine(InterstitialHandler());
}

// Lowers isMoveOn_ first, so callers polling MoveOnAfterAd do not see the result of an earlier ad.
// The notice is timed in real time and so lasts its second even when the game is paused.
Coroutine AdsManager::InterstitialHandler() {
  {
    // Marks the gate as busy for this block only. After it interstitialOnScreen_ takes over, and
    // with no wait between the two, a second gate cannot slip in.
    const RunningFlag running(interstitialHandlerRunning_);
    isMoveOn_ = false;
    SetNotice(AdMayAppearPanel, true);
    co_await WaitRealtime{kAdNoticeSeconds};
  }
  if (interstitialAd_ && interstitialAd_->CanShowAd()) {
    // Set before Show, so a failure reported from inside that call clears the flag and is not
    // overwritten afterwards.
    interstitialOnScreen_ = true;
    interstitialAd_->Show();
  } else {
    // With nothing to show, the callers are released at once and an ad is requested for next time.
    AfterAd();
    LoadInterstitialAd();
  }
}

void AdsManager::AfterAd() {
  SetNotice(AdMayAppearPanel, false);
  isMoveOn_ = true;
}

// Shows the held ad, or reports failure to the recipient and requests a new one. The flag is
// cleared before showing, so a reward from a previous ad cannot hide an early close of this one.
void AdsManager::ShowRewardedVideoAd() {
  if (rewardedAd_ && rewardedAd_->CanShowAd()) {
    rewardedEarned_ = false;
    rewardedAd_->Show(Guarded([this](const Reward&) {
      // The flag is raised before the payout, so the close handler knows the reward was earned and
      // does not also report an early close.
      rewardedEarned_ = true;
      RewardedVideoAdResult(true);
    }));
    return;
  }
  RewardedVideoAdResult(false);
  LoadRewardedAd();
}

void AdsManager::ShowRewardedInterstitialAd() {
  if (rewardedInterstitialAd_ && rewardedInterstitialAd_->CanShowAd()) {
    rewardedInterstitialEarned_ = false;
    rewardedInterstitialAd_->Show(Guarded([this](const Reward&) {
      rewardedInterstitialEarned_ = true;
      RewardedVideoAdResult(true);
    }));
    return;
  }
  RewardedVideoAdResult(false);
  LoadRewardedInterstitialAd();
}

// `earned` is the flag of the kind that has just closed, taken by reference so it can be reset
// here for the next show.
void AdsManager::RewardedAdEnded(bool& earned) {
  // Closing early pays nothing, but the recipient may be waiting on the ad (the extra-time offer
  // has stopped the level and must not leave it stopped for ever).
  if (!earned) {
    if (RewardRecipient* recipient = RecipientFor(GetWorld(), RewardedAdFor)) {
      recipient->OnRewardAdClosedEarly(RewardedAdFor);
    }
  }
  earned = false;
}

// Routes the outcome by RewardedAdFor. A failure goes to the recipient alone; a success pays the
// recipient and is then passed to the analytics.
void AdsManager::RewardedVideoAdResult(bool result) {
  World& world = GetWorld();
  // A copy, because the recipient may write RewardedAdFor during its own call; the analytics below
  // must still get the identifier this ad was shown for.
  const std::string rewardFor = RewardedAdFor;
  RewardRecipient* recipient = RecipientFor(world, rewardFor);
  if (!result) {
    if (recipient) recipient->OnRewardAdNotShown(rewardFor);
    return;
  }
  // Only listed identifiers are paid. With the initial "None" no entry matches and nobody is paid,
  // yet the watched ad is still reported to the analytics.
  for (const char* id : kRewardIds) {
    if (rewardFor == id) {
      if (recipient) recipient->OnRewardEarned(rewardFor);
      break;
    }
  }
  if (auto* analytics = world.Instances().Get<AnalyticsManager>()) {
    analytics->RewardedAdWatchedFor(rewardFor);
  }
}

}  // namespace sb
