/*
 * Takes one advert at a time through a short cycle: Open stores the handlers and the start time,
 * Update compares the real time since then with the limits, and Finish hides the overlay and
 * reports back. Build has to come first, since it creates the labels and buttons the rest writes
 * to. The close button and the timers all end in Finish, the one place that calls OnEarned.
 */
#include "platform/ads/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/house_ad_art.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/persistent_canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_palette.h"

namespace sb {

namespace {

void Paint(GameObject& object, Color color) {
  if (auto* image = object.GetComponent<Image>()) image->Color = color;
}

Text& Bold(Text& text) {
  text.Face = Text::FontFace::Bold;
  return text;
}

}  // namespace

void AdOverlay::Build() {
  GameObject& self = Object();
  PersistentCanvas::AddLabel(self, "AdTitle", "Advertisement", {0.5f, 0.94f}, {600, 60}, 30).Color =
      UiPalette::Muted;
  // The advert itself: a scene of one of the studio's games, its name, a line and the button.
  GameObject& scene = self.GetWorld().CreateObject("AdScene", &self);
  scene.AddComponent<RectTransform>().Place({0.5f, 0.58f}, {0, 0}, {1200, 600});
  scene_ = &scene.AddComponent<Image>();
  scene_->CornerRadius = UiPalette::PanelRadius;
  scene_->Shadow = UiPalette::PanelShadow;
  scene_->RaycastTarget = false;
  gameTitle_ =
      &Bold(PersistentCanvas::AddLabel(self, "AdGameTitle", "", {0.5f, 0.25f}, {1200, 100}, 72));
  tagline_ = &PersistentCanvas::AddLabel(self, "AdTagline", "", {0.5f, 0.18f}, {1200, 60}, 34);
  countdown_ = &PersistentCanvas::AddLabel(self, "AdCountdown", "", {0.8f, 0.92f}, {420, 70}, 34);
  countdown_->Face = Text::FontFace::Mono;
  countdown_->Color = {1, 0.82f, 0.25f, 1};
  learnMore_ = &PersistentCanvas::AddButton(self, "AdLearnMoreButton", "Learn more", {0.5f, 0.08f},
                                            {440, 110}, "ClickAd", [this] { Click(); });
  close_ = &PersistentCanvas::AddButton(self, "AdCloseButton", "", {0.95f, 0.92f}, {110, 110},
                                        "CloseAd", [this] { RequestClose(); });
  Paint(close_->Object(), UiPalette::Stop);
  if (auto* cross = close_->Object().GetComponentInChildren<Text>(true)) {
    cross->Icon = "\uf00d";  // the icon font's cross
    cross->FontSize = 56;
  }
  // Open advances the counter before showing, so the first opening shows advert 1, not this one.
  ShowAdvert(0);
}

void AdOverlay::ShowAdvert(int index) {
  const HouseAdArt::Advert& ad = HouseAdArt::Pick(index);
  if (scene_) {
    const int n = HouseAdArt::Count();
    // The double remainder keeps negative indices in range: with 3 adverts, -1 gives 2 and 4 gives
    // 1. Pick wraps the same way, so picture and words agree.
    const auto slot = static_cast<std::size_t>(((index % n) + n) % n);
    scenes_.resize(static_cast<std::size_t>(n));
    if (!scenes_[slot]) scenes_[slot] = HouseAdArt::Scene(static_cast<int>(slot), 960, 480);
    scene_->Picture = scenes_[slot];
    scene_->Color = Color::White();
  }
  if (gameTitle_) gameTitle_->SetText(ad.Title);
  if (tagline_) tagline_->SetText(ad.Tagline);
  if (learnMore_) {
    Paint(learnMore_->Object(), ad.Accent);
    if (auto* words = learnMore_->Object().GetComponentInChildren<Text>(true)) {
      Bold(*words).SetText(ad.CallToAction);
    }
  }
}

void AdOverlay::Open(Kind kind, Handlers handlers, double autoCloseAfter) {
  kind_ = kind;
  handlers_ = std::move(handlers);
  open_ = true;
  openedAt_ = GetWorld().GetTime().RealTime();
  autoCloseAfter_ = autoCloseAfter;
  // An interstitial asked to close after 1 second waits for 3; 0 stays 0 and means no automatic
  // close.
  if (kind_ == Kind::Interstitial && autoCloseAfter_ > 0) {
    autoCloseAfter_ = std::max(autoCloseAfter_, kInterstitialCloseDelay);
  }
  ShowAdvert(++shown_);
  Object().SetAsLastSibling();
  Object().SetActive(true);
  // Sets the countdown and the close button at once, so nothing from the previous ad shows until
  // the next Update.
  Refresh();
}

double AdOverlay::Elapsed() const {
  return open_ ? GetWorld().GetTime().RealTime() - openedAt_ : 0;
}

bool AdOverlay::CanClose() const {
  if (!open_) return false;
  // The tolerance absorbs rounding in the time subtraction, so the button is not held back one
  // more frame at exactly 3 seconds.
  return kind_ == Kind::Rewarded || Elapsed() >= kInterstitialCloseDelay - 1e-9;
}

void AdOverlay::RequestClose() {
  if (CanClose()) Finish(false);
}

void AdOverlay::Click() {
  if (open_ && handlers_.OnClicked) handlers_.OnClicked();
}

void AdOverlay::Update() {
  if (!open_) return;
  const double elapsed = Elapsed();
  // Tested before the automatic close, so if both fall due in one frame the reward is paid.
  if (kind_ == Kind::Rewarded && elapsed >= kRewardedWatchTime - 1e-9) {
    Finish(true);
    // A handler may have opened another ad by now; going on would judge it by the old elapsed
    // time.
    return;
  }
  if (autoCloseAfter_ > 0 && elapsed >= autoCloseAfter_ - 1e-9) {
    Finish(false);
    return;
  }
  Refresh();
}

void AdOverlay::Refresh() {
  const double elapsed = Elapsed();
  const auto remaining = [&](double total) {
    // Rounds up, so 1.2 seconds into a 3 second wait reads 2. Taking off 1e-9 keeps a remainder of
    // 1.0000000001 at 1.
    return static_cast<int>(std::ceil(std::max(0.0, total - elapsed) - 1e-9));
  };
  if (countdown_) {
    if (kind_ == Kind::Rewarded) {
      countdown_->SetText("Reward in " + std::to_string(remaining(kRewardedWatchTime)));
    } else if (elapsed < kInterstitialCloseDelay - 1e-9) {
      countdown_->SetText("Close in " + std::to_string(remaining(kInterstitialCloseDelay)));
    } else {
      countdown_->SetText("You can close this ad");
    }
  }
  if (close_) close_->Interactable = CanClose();
}

void AdOverlay::Finish(bool earned) {
  // Marked closed before any handler runs, so a handler that calls Open does not have its new ad
  // closed here afterwards.
  open_ = false;
  Object().SetActive(false);
  // The handlers may open the next ad; take them first.
  Handlers handlers = std::move(handlers_);
  // A moved-from std::function may still hold something, so the member is emptied explicitly.
  handlers_ = {};
  if (earned && handlers.OnEarned) handlers.OnEarned();
  if (handlers.OnClosed) handlers.OnClosed();
}

}  // namespace sb
