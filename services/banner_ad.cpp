/*
 * Drives one banner slot by translating its settings into the SDK's anchor and size and holding
 * the resulting view. Load and Show create the view on demand, while Destroy drops it. The
 * isShown_ flag carries the wish to be visible across loads, so the slot's state does not depend
 * on when an ad is requested.
 */
#include "services/banner_ad.h"

#include "platform/ads/ads_sdk.h"

namespace sb {

AdPosition BannerAd::ToAdPosition(BannerPositions position) {
  switch (position) {
    case BannerPositions::TopCentre:
      return AdPosition::Top;
    case BannerPositions::TopRight:
      return AdPosition::TopRight;
    case BannerPositions::TopLeft:
      return AdPosition::TopLeft;
    case BannerPositions::BottomCentre:
      return AdPosition::Bottom;
    case BannerPositions::BottomRight:
      return AdPosition::BottomRight;
    case BannerPositions::BottomLeft:
      return AdPosition::BottomLeft;
    case BannerPositions::ScreenCentre:
      return AdPosition::Center;
  }
  // Reached for a number outside the named positions, such as a stored 7 cast to the enum.
  return AdPosition::TopRight;
}

AdSize BannerAd::ToAdSize(BannerSizes size, const AdsSdk& sdk) {
  switch (size) {
    case BannerSizes::Standard_320x50:
      return AdSize::Banner();
    case BannerSizes::Large_320x100:
      return AdSize::Custom(320, 100);
    case BannerSizes::MediumRectangle_300x250:
      return AdSize::MediumRectangle();
    case BannerSizes::Adaptive_AutoWidthHeight:
      // The width is read at this moment, so the size follows the screen as it is when the view is
      // created.
      return sdk.CurrentOrientationAnchoredAdaptiveBannerSize(sdk.ScreenWidth());
  }
  return AdSize::Banner();
}

void BannerAd::CreateView(AdsSdk& sdk) {
  // Destroy clears the flag, so the wish to show is saved around it.
  const bool shown = isShown_;
  Destroy();
  isShown_ = shown;
  BannerAdView =
      sdk.CreateBannerView(BannerAdId, ToAdSize(BannerSize, sdk), ToAdPosition(Banner_Position));
}

void BannerAd::Load(AdsSdk& sdk) {
  if (!BannerAdView) CreateView(sdk);
  if (!BannerAdView) return;
  BannerAdView->LoadAd(AdRequest{});
  // A slot a scene asked to show stays shown through a later load (the SDK's start-up loads
  // every slot).
  if (isShown_) {
    BannerAdView->Show();
  } else {
    BannerAdView->Hide();
  }
}

void BannerAd::Show(AdsSdk& sdk) {
  // Set before Load, which reads it to decide between showing and hiding the new view.
  isShown_ = true;
  if (!BannerAdView) Load(sdk);
  if (BannerAdView) BannerAdView->Show();
}

void BannerAd::Hide() {
  // Kept even without a view, so a later Load leaves the banner hidden.
  isShown_ = false;
  if (BannerAdView) BannerAdView->Hide();
}

void BannerAd::Destroy() {
  isShown_ = false;
  if (!BannerAdView) return;
  BannerAdView->Destroy();
  BannerAdView.reset();
}

}  // namespace sb
