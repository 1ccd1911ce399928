/*
 * Places a banner on the persistent canvas as a transparent image, then gives it a picture and
 * labels when its load report arrives through the network's queue. The object and image pointers
 * are set and cleared together, whether the view destroys the object or the world does, and the
 * methods test them before use. A load report holds only a weak handle to the view, so it may
 * outlive it.
 */
#include "platform/ads/house_banner_view.h"

#include "platform/ads/house_ad_art.h"
#include "platform/ads/house_ad_network.h"
#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/persistent_canvas.h"

namespace sb {

namespace {

// Anchors are fractions of the canvas, with x growing to the right and y growing upwards: the top
// right corner is {1, 1}.
Vector2 AnchorOf(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return {0.5f, 1};
    case AdPosition::Bottom:
      return {0.5f, 0};
    case AdPosition::TopLeft:
      return {0, 1};
    case AdPosition::TopRight:
      return {1, 1};
    case AdPosition::BottomLeft:
      return {0, 0};
    case AdPosition::BottomRight:
      return {1, 0};
    case AdPosition::Center:
      return {0.5f, 0.5f};
  }
  return {1, 1};
}

// The house advert a slot shows: a scene of one of the studio's own games, at twice the ad's
// size in pixels so that it stays sharp on a large screen.
std::shared_ptr<const Picture> Advert(const AdSize& size, int index) {
  auto picture = HouseAdArt::Scene(index, size.Width * 2, size.Height * 2);
  // The label gives the ad's own size, not the picture's: a 320 × 50 ad has a 640 × 100 picture
  // labelled "Ad 320x50".
  picture->Label = "Ad " + std::to_string(size.Width) + "x" + std::to_string(size.Height);
  return picture;
}

}  // namespace

const char* HouseBannerView::PositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "Top";
    case AdPosition::Bottom:
      return "Bottom";
    case AdPosition::TopLeft:
      return "TopLeft";
    case AdPosition::TopRight:
      return "TopRight";
    case AdPosition::BottomLeft:
      return "BottomLeft";
    case AdPosition::BottomRight:
      return "BottomRight";
    case AdPosition::Center:
      return "Center";
  }
  return "TopRight";
}

HouseBannerView::HouseBannerView(HouseAdNetwork& network, std::string adUnitId, AdSize size,
                                 AdPosition position)
    : network_(network.Handle()),
      adUnitId_(std::move(adUnitId)),
      size_(size),
      position_(position),
      self_(std::make_shared<HouseBannerView*>(this)) {
  const float scale = HouseAdNetwork::kCanvasPixelsPerUnit;
  object_ = &PersistentCanvas::AddChild(
      network.GetWorld(), std::string("Banner") + PositionName(position), AnchorOf(position),
      {static_cast<float>(size.Width) * scale, static_cast<float>(size.Height) * scale});
  image_ = &object_->AddComponent<Image>();
  image_->RaycastTarget = false;
  image_->Color = Color{1, 1, 1, 0};  // nothing to see until an ad is in
  // The callback captures this view directly, so Destroy has to unwatch the object before the view
  // goes away.
  network.Watch(*object_, [this] {
    object_ = nullptr;
    image_ = nullptr;
  });
}

HouseBannerView::~HouseBannerView() {
  Destroy();
}

void HouseBannerView::LoadAd(const AdRequest& /*request*/) {
  auto network = network_.lock();
  // After Destroy a load is ignored, and no event is raised for it.
  if (!network || !object_) return;
  std::weak_ptr<HouseBannerView*> self = self_;
  (*network)->Post(
      [self] {
        if (auto view = self.lock()) (*view)->Loaded();
      },
      (*network)->Latency());
}

void HouseBannerView::Loaded() {
  // The view can still exist although its object was destroyed while the report was waiting.
  if (!image_) return;
  loaded_ = true;
  // The position's number picks the advert, so a reload shows the same one.
  const int advert = static_cast<int>(position_);
  image_->Picture = Advert(size_, advert);
  image_->Color = Color::White();
  // A reload replaces the picture but must not dress the same object a second time.
  if (!dressed_) {
    HouseAdArt::Dress(*object_, advert);
    dressed_ = true;
  }
  // Copied, and called last, because the handler may destroy this view.
  if (auto handler = OnBannerAdLoaded) handler();
}

void HouseBannerView::Show() {
  if (object_) object_->SetActive(true);
}

void HouseBannerView::Hide() {
  if (object_) object_->SetActive(false);
}

bool HouseBannerView::IsVisible() const {
  // Reports whether the object is active, not whether an ad is in: a banner still waiting for its
  // load counts as visible.
  return object_ && object_->ActiveSelf();
}

void HouseBannerView::Destroy() {
  if (!object_) return;
  // Unwatched first, so that the destruction below doesn't call back into this view.
  if (auto network = network_.lock()) (*network)->Unwatch(*object_);
  object_->GetWorld().Destroy(*object_);
  object_ = nullptr;
  image_ = nullptr;
  loaded_ = false;
}

}  // namespace sb
