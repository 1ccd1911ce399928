/*
 * Serves ad requests in-process. A full-screen load is counted, its fill decided at once, and its
 * answer queued with the configured latency; OnAfterUpdate then runs whatever is due, in order of
 * time. Showing a loaded ad leads back through OpenFullScreen, which pauses the application, opens
 * one reused overlay and turns the overlay's callbacks into posted ad events. Ads and the network
 * refer to each other through weak handles, so either may go first and late events simply find
 * nobody. With main-thread delivery off, a report without delay runs inside the call that posts
 * it.
 */
#include "platform/ads/house_ad_network.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/house_banner_view.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/settings/settings.h"
#include "platform/ui/persistent_canvas.h"

namespace sb {

namespace {

const char* SettingOf(HouseAdNetwork::Kind kind) {
  switch (kind) {
    case HouseAdNetwork::Kind::Interstitial:
      return "ads.fill.interstitial";
    case HouseAdNetwork::Kind::Rewarded:
      return "ads.fill.rewarded";
    case HouseAdNetwork::Kind::RewardedInterstitial:
      return "ads.fill.rewarded_interstitial";
  }
  return "";
}

// What the network's full-screen ads share: they are shown once, through the network, and
// raise their events only while they exist.
template <class Base>
class HouseFullScreenAd : public Base {
 public:
  HouseFullScreenAd(HouseAdNetwork& network, HouseAdNetwork::Kind kind, std::string adUnitId)
      : network_(network.Handle()), kind_(kind), adUnitId_(std::move(adUnitId)) {}

  bool CanShowAd() const override {
    auto network = network_.lock();
    return network && !shown_ && !destroyed_ && !(*network)->IsShowingFullScreen();
  }
  // Dropping the token expires the weak handles held by queued events, so those not yet delivered
  // are discarded. An overlay that is already open stays open, and its close still resumes the
  // application.
  void Destroy() override {
    destroyed_ = true;
    token_.reset();
  }
  const std::string& AdUnitId() const override { return adUnitId_; }

 protected:
  void ShowWith(std::function<void(const Reward&)> onEarned) {
    auto network = network_.lock();
    // An ad that was destroyed, or whose network is gone, returns without any event; the two
    // refusals below are reported through the failure handler.
    if (!network || destroyed_) return;
    std::weak_ptr<FullScreenAd*> self = token_;
    if (shown_) {
      Fail(**network, self, AdError{AdError::kAlreadyShown, "The ad was already shown."});
      return;
    }
    if (!(*network)->OpenFullScreen(self, kind_, std::move(onEarned))) {
      Fail(**network, self, AdError{AdError::kAnotherAdShowing, "Another ad is on screen."});
      return;
    }
    // Set only after the overlay opened: an ad turned away because another one was on screen can
    // be shown again later.
    shown_ = true;
  }

 private:
  static void Fail(HouseAdNetwork& network, std::weak_ptr<FullScreenAd*> self, AdError error) {
    network.Post([self = std::move(self), error = std::move(error)] {
      auto ad = self.lock();
      if (!ad) return;
      // The handler is read when the report runs, so one assigned while the report was queued is
      // still called. It is copied because it may destroy the ad that holds it.
      if (auto handler = (*ad)->OnAdFullScreenContentFailed) handler(error);
    });
  }

  std::weak_ptr<HouseAdNetwork*> network_;
  HouseAdNetwork::Kind kind_;
  std::string adUnitId_;
  bool shown_ = false;
  bool destroyed_ = false;
  // Points back at this ad. Others take only weak copies, which expire on Destroy or with the ad
  // itself.
  std::shared_ptr<FullScreenAd*> token_ = std::make_shared<FullScreenAd*>(this);
};

class HouseInterstitialAd final : public HouseFullScreenAd<InterstitialAd> {
 public:
  using HouseFullScreenAd::HouseFullScreenAd;
  // The empty callback means that no reward is ever reported.
  void Show() override { ShowWith({}); }
};

class HouseRewardedAd final : public HouseFullScreenAd<RewardedAd> {
 public:
  using HouseFullScreenAd::HouseFullScreenAd;
  void Show(std::function<void(const Reward&)> onEarned) override { ShowWith(std::move(onEarned)); }
};

class HouseRewardedInterstitialAd final : public HouseFullScreenAd<RewardedInterstitialAd> {
 public:
  using HouseFullScreenAd::HouseFullScreenAd;
  void Show(std::function<void(const Reward&)> onEarned) override { ShowWith(std::move(onEarned)); }
};

// Raises one event of an ad that may have been destroyed meanwhile; the handler is copied
// first because it may destroy the ad.
template <class Event, class... Args>
void Raise(const std::weak_ptr<FullScreenAd*>& ad, Event FullScreenAd::*event,
           const Args&... args) {
  // The lock keeps the pointer cell alive, not the ad, so nothing may touch the ad once the
  // handler has been called.
  auto alive = ad.lock();
  if (!alive) return;
  if (auto handler = (*alive)->*event) handler(args...);
}

}  // namespace

HouseAdNetwork::HouseAdNetwork(World& world)
    : world_(world), self_(std::make_shared<HouseAdNetwork*>(this)) {}

HouseAdNetwork::~HouseAdNetwork() = default;

// --- settings ---------------------------------------------------------------------

bool HouseAdNetwork::Fills(Kind kind) const {
  // A value given to SetFill wins over the setting from then on. Otherwise the setting is read on
  // each call, so a change applies to the next load; without settings every kind fills.
  if (const auto& forced = fill_[static_cast<int>(kind)]) return *forced;
  const auto* settings = world_.Services().Get<Settings>();
  return settings ? settings->GetBool(SettingOf(kind), true) : true;
}

HouseAdNetwork::RewardedOutcome HouseAdNetwork::GetRewardedOutcome() const {
  // As with fills, a forced outcome comes before the setting. An unknown setting value is logged
  // and treated as "reward".
  if (outcome_) return *outcome_;
  const auto* settings = world_.Services().Get<Settings>();
  const std::string value =
      settings ? settings->GetString("ads.rewarded_outcome", "reward") : "reward";
  if (value == "close") return RewardedOutcome::Close;
  if (value != "reward")
    Log::Warning("ads.rewarded_outcome \"" + value + "\" is not reward or close; using reward");
  return RewardedOutcome::Reward;
}

double HouseAdNetwork::Latency() const {
  const auto* settings = world_.Services().Get<Settings>();
  const double latency =
      settings ? settings->GetNumber("ads.latency", kDefaultLatency) : kDefaultLatency;
  // Keeps the result between 0 and kMaxLatency: -1 gives 0, 90 gives 60. NaN needs the explicit
  // test because it is neither below 0 nor above the maximum.
  if (!std::isfinite(latency) || latency < 0) return 0;
  return std::min(latency, kMaxLatency);
}

// --- initialisation and banners -----------------------------------------------------

void HouseAdNetwork::Initialize(InitCallback onComplete) {
  Post(
      [this, onComplete = std::move(onComplete)] {
        // Becomes true only when the report runs, so IsInitialized stays false during the latency.
        initialized_ = true;
        // Lives on the stack: the pointer given to the callback is valid only during that call.
        InitializationStatus status;
        status.Adapters["HouseAds"] = {true, "Ready"};
        if (onComplete) onComplete(&status);
      },
      Latency());
}

std::unique_ptr<BannerView> HouseAdNetwork::CreateBannerView(std::string adUnitId, AdSize size,
                                                             AdPosition position) {
  return std::make_unique<HouseBannerView>(*this, std::move(adUnitId), size, position);
}

AdSize HouseAdNetwork::CurrentOrientationAnchoredAdaptiveBannerSize(int width) const {
  // The game runs in landscape only: the height follows the screen's height.
  const int w = std::clamp(width, 1, kScreenWidth);
  // 540 × 0.15 is 81, inside the 50 to 90 range, so the height is 81 whatever the width. The width
  // is only clamped: 0 becomes 1 and 2000 becomes 960.
  const int h = std::clamp(static_cast<int>(std::lround(kScreenHeight * 0.15)), 50, 90);
  return AdSize{w, h, AdSize::Kind::AnchoredAdaptive};
}

// --- full-screen ads -----------------------------------------------------------------

template <class Ad, class Impl>
void HouseAdNetwork::LoadFullScreen(Kind kind, const std::string& adUnitId,
                                    LoadCallback<Ad> onLoaded) {
  // Counts requests, not ads: empty identifiers and loads without fill are included.
  ++loadRequests_[static_cast<int>(kind)];
  // Decided now and carried along in the report, so a SetFill during the latency affects later
  // loads only.
  const bool fill = Fills(kind);
  Post(
      [this, kind, adUnitId, fill, onLoaded = std::move(onLoaded)] {
        if (!onLoaded) return;
        // Tested before the fill, so an empty identifier is reported as an invalid request even
        // when the network is set not to fill.
        if (adUnitId.empty()) {
          const AdError error{AdError::kInvalidRequest, "The ad unit identifier is empty."};
          onLoaded(nullptr, &error);
        } else if (!fill) {
          const AdError error{AdError::kNoFill, "No fill."};
          onLoaded(nullptr, &error);
        } else {
          // The callback receives ownership of the ad; an ad it doesn't keep is destroyed with the
          // argument.
          onLoaded(std::make_unique<Impl>(*this, kind, adUnitId), nullptr);
        }
      },
      Latency());
}

void HouseAdNetwork::LoadInterstitialAd(const std::string& adUnitId, const AdRequest& /*request*/,
                                        LoadCallback<InterstitialAd> onLoaded) {
  LoadFullScreen<InterstitialAd, HouseInterstitialAd>(Kind::Interstitial, adUnitId,
                                                      std::move(onLoaded));
}

void HouseAdNetwork::LoadRewardedAd(const std::string& adUnitId, const AdRequest& /*request*/,
                                    LoadCallback<RewardedAd> onLoaded) {
  LoadFullScreen<RewardedAd, HouseRewardedAd>(Kind::Rewarded, adUnitId, std::move(onLoaded));
}

void HouseAdNetwork::LoadRewardedInterstitialAd(const std::string& adUnitId,
                                                const AdRequest& /*request*/,
                                                LoadCallback<RewardedInterstitialAd> onLoaded) {
  LoadFullScreen<RewardedInterstitialAd, HouseRewardedInterstitialAd>(
      Kind::RewardedInterstitial, adUnitId, std::move(onLoaded));
}

AdOverlay& HouseAdNetwork::Overlay() {
  if (overlayObject_) {
    // Reuses the panel built for an earlier ad. If the panel has lost its overlay component, a new
    // panel is built below.
    if (auto* overlay = overlayObject_->GetComponent<AdOverlay>()) return *overlay;
  }
  GameObject& panel = PersistentCanvas::AddBlockingPanel(world_, AdOverlay::kName,
                                                         Color{0.03f, 0.05f, 0.11f, 0.97f});
  overlayObject_ = &panel;
  // Something else may destroy the panel; the watch clears the pointer so that the next ad builds
  // a fresh one.
  Watch(panel, [this] { overlayObject_ = nullptr; });
  auto& overlay = panel.AddComponent<AdOverlay>();
  overlay.Build();
  return overlay;
}

AdOverlay* HouseAdNetwork::ShowingOverlay() const {
  if (!overlayObject_) return nullptr;
  auto* overlay = overlayObject_->GetComponent<AdOverlay>();
  // The panel outlives the ad it showed, so its existence proves nothing: only an open overlay
  // counts.
  return overlay && overlay->IsOpen() ? overlay : nullptr;
}

bool HouseAdNetwork::IsShowingFullScreen() const {
  return ShowingOverlay() != nullptr;
}

bool HouseAdNetwork::OpenFullScreen(std::weak_ptr<FullScreenAd*> ad, Kind kind,
                                    std::function<void(const Reward&)> onEarned) {
  // Checked before anything changes, so a refusal leaves the pause state and the running ad alone.
  if (IsShowingFullScreen()) return false;
  const bool rewarded = kind != Kind::Interstitial;
  AdOverlay::Handlers handlers;
  if (rewarded) {
    handlers.OnEarned = [this, onEarned = std::move(onEarned)] {
      // The reward is not tied to the ad's weak handle: a viewer who earned it gets it even if the
      // ad is destroyed before delivery.
      if (onEarned) Post([onEarned] { onEarned(Reward{"Reward", 1}); });
    };
  }
  handlers.OnClosed = [this, ad] {
    // Resumes the application before the closed event is posted, so the handler already finds it
    // running.
    CloseFullScreen();
    Post([ad] { Raise(ad, &FullScreenAd::OnAdFullScreenContentClosed); });
  };
  handlers.OnClicked = [this, ad] { Post([ad] { Raise(ad, &FullScreenAd::OnAdClicked); }); };

  double autoClose = 0;
  // With the Close outcome the overlay is told to close after kEarlyCloseAfter, 1 second;
  // otherwise a rewarded ad keeps 0. Interstitials take their time from the settings, where a
  // non-finite number counts as 0.
  if (rewarded && GetRewardedOutcome() == RewardedOutcome::Close) autoClose = kEarlyCloseAfter;
  if (!rewarded) {
    const auto* settings = world_.Services().Get<Settings>();
    autoClose = settings ? settings->GetNumber("ads.interstitial_auto_close", 0) : 0;
    if (!std::isfinite(autoClose)) autoClose = 0;
  }

  // The ad covers the game the way an ad activity covers the app: the application is paused
  // until it closes, and the game's own time scale is left alone.
  world_.GetTime().SetApplicationPaused(true);

  Overlay().Open(rewarded ? AdOverlay::Kind::Rewarded : AdOverlay::Kind::Interstitial,
                 std::move(handlers), autoClose);
  // One report raises the three events in a fixed order. Each Raise locks the handle anew, so a
  // handler that destroys the ad in the first event suppresses the other two.
  Post([ad = std::move(ad)] {
    Raise(ad, &FullScreenAd::OnAdFullScreenContentOpened);
    Raise(ad, &FullScreenAd::OnAdImpressionRecorded);
    Raise(ad, &FullScreenAd::OnAdPaid, AdValue{});
  });
  return true;
}

void HouseAdNetwork::CloseFullScreen() {
  world_.GetTime().SetApplicationPaused(false);
}

// --- delivery -------------------------------------------------------------------------

void HouseAdNetwork::Post(std::function<void()> report, double delay) {
  if (!report) return;
  // Runs the report before Post returns, so callers must expect handlers to be called back from
  // inside their own call. A positive delay is queued in either mode.
  if (!onMainThread_ && delay <= 0) {
    report();
    return;
  }
  // A report posted at 10.0 with a delay of 0.5 is due at 10.5. The sequence number keeps reports
  // with equal due times in posting order.
  reports_.push_back(
      {world_.GetTime().RealTime() + std::max(0.0, delay), nextSequence_++, std::move(report)});
}

void HouseAdNetwork::OnAfterUpdate(World& world) {
  // The tiny margin keeps rounding from holding back a report that is due right now.
  const double now = world.GetTime().RealTime() + 1e-9;
  // Due reports are moved out before any of them runs, because a report may post another and so
  // change reports_ under the loop. Whatever is queued meanwhile waits for the next call.
  std::vector<Report> due;
  for (auto it = reports_.begin(); it != reports_.end();) {
    if (it->Due <= now) {
      due.push_back(std::move(*it));
      it = reports_.erase(it);
    } else {
      ++it;
    }
  }
  // The queue is in posting order, which differs from due order when delays differ: a report due
  // at 2.0 posted before one due at 1.5 must run second.
  std::stable_sort(due.begin(), due.end(), [](const Report& a, const Report& b) {
    return a.Due < b.Due || (a.Due == b.Due && a.Sequence < b.Sequence);
  });
  for (auto& report : due) report.Run();
}

void HouseAdNetwork::Watch(GameObject& object, std::function<void()> gone) {
  // There is one callback per object: watching the same object again replaces the earlier one.
  watched_[&object] = std::move(gone);
}

void HouseAdNetwork::Unwatch(GameObject& object) {
  watched_.erase(&object);
}

void HouseAdNetwork::OnObjectDestroyed(World& /*world*/, GameObject& object) {
  auto it = watched_.find(&object);
  if (it == watched_.end()) return;
  auto gone = std::move(it->second);
  // The entry goes before the callback runs, since the callback may itself watch or unwatch and
  // invalidate the iterator. It also keeps a later object at the same address from inheriting the
  // watch.
  watched_.erase(it);
  if (gone) gone();
}

}  // namespace sb
