#include "platform/ads/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/persistent_canvas.h"
#include "platform/ui/text.h"

namespace sb {

void AdOverlay::Build() {
  GameObject& self = Object();
  PersistentCanvas::AddLabel(self, "AdTitle", "Advertisement", {0.5f, 0.75f}, {1200, 120}, 72);
  countdown_ = &PersistentCanvas::AddLabel(self, "AdCountdown", "", {0.5f, 0.6f}, {900, 80}, 48);
  PersistentCanvas::AddButton(self, "AdLearnMoreButton", "Learn more", {0.5f, 0.4f}, {420, 110},
                              "ClickAd", [this] { Click(); });
  close_ = &PersistentCanvas::AddButton(self, "AdCloseButton", "X", {0.95f, 0.92f}, {110, 110},
                                        "CloseAd", [this] { RequestClose(); });
}

void AdOverlay::Open(Kind kind, Handlers handlers, double autoCloseAfter) {
  kind_ = kind;
  handlers_ = std::move(handlers);
  open_ = true;
  openedAt_ = GetWorld().GetTime().RealTime();
  autoCloseAfter_ = autoCloseAfter;
  if (kind_ == Kind::Interstitial && autoCloseAfter_ > 0) {
    autoCloseAfter_ = std::max(autoCloseAfter_, kInterstitialCloseDelay);
  }
  Object().SetAsLastSibling();
  Object().SetActive(true);
  Refresh();
}

double AdOverlay::Elapsed() const {
  return open_ ? GetWorld().GetTime().RealTime() - openedAt_ : 0;
}

bool AdOverlay::CanClose() const {
  if (!open_) return false;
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
  if (kind_ == Kind::Rewarded && elapsed >= kRewardedWatchTime - 1e-9) {
    Finish(true);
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
  open_ = false;
  Object().SetActive(false);
  // The handlers may open the next ad; take them first.
  Handlers handlers = std::move(handlers_);
  handlers_ = {};
  if (earned && handlers.OnEarned) handlers.OnEarned();
  if (handlers.OnClosed) handlers.OnClosed();
}

}  // namespace sb
