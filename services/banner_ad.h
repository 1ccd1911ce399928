#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/ad_position.h"
#include "platform/ads/ad_size.h"
#include "platform/ads/banner_view.h"

namespace sb {

class AdsSdk;

// One banner slot of the ads manager: which ad unit, where and how big. Its view is created on
// the first load or show and forgotten when destroyed.
class BannerAd {
 public:
  enum class BannerPositions : std::int32_t {
    TopCentre = 0,
    TopRight = 1,
    TopLeft = 2,
    BottomCentre = 3,
    BottomRight = 4,
    BottomLeft = 5,
    ScreenCentre = 6,
  };
  enum class BannerSizes : std::int32_t {
    Standard_320x50 = 0,
    Large_320x100 = 1,
    MediumRectangle_300x250 = 2,
    Adaptive_AutoWidthHeight = 3,
  };

  BannerAd() = default;
  BannerAd(std::string id, BannerPositions position, BannerSizes size)
      : BannerAdId(std::move(id)), Banner_Position(position), BannerSize(size) {}

  std::string BannerAdId;
  BannerPositions Banner_Position = BannerPositions::TopRight;
  BannerSizes BannerSize = BannerSizes::Standard_320x50;

  // The SDK's anchor for a slot position; an unknown value anchors top-right.
  static AdPosition ToAdPosition(BannerPositions position);
  // The SDK's size for a slot size; an unknown value gives the standard banner.
  static AdSize ToAdSize(BannerSizes size, const AdsSdk& sdk);

  // Replaces the slot's view with a new one of the slot's unit, size and anchor.
  void CreateView(AdsSdk& sdk);
  // Loads an ad into the view (creating it if needed); it stays hidden unless the slot was
  // asked to show.
  void Load(AdsSdk& sdk);
  // Shows the view, loading it first when there is none.
  void Show(AdsSdk& sdk);
  // Hides the view if there is one; never creates one.
  void Hide();
  // Destroys the view if there is one; the next show starts afresh.
  void Destroy();

  BannerView* View() const { return BannerAdView.get(); }

 private:
  std::unique_ptr<BannerView> BannerAdView;
  bool isShown_ = false;  // asked to show, and not hidden or destroyed since
};

}  // namespace sb
