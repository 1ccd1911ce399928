#pragma once

#include <memory>
#include <string>

#include "platform/ads/banner_view.h"

namespace sb {

class GameObject;
class HouseAdNetwork;
class Image;

// A house banner: a labelled placeholder picture of the banner's size at its anchor on the
// persistent canvas. It never catches presses, so it cannot block the game's buttons.
class HouseBannerView : public BannerView {
 public:
  HouseBannerView(HouseAdNetwork& network, std::string adUnitId, AdSize size, AdPosition position);
  ~HouseBannerView() override;

  void LoadAd(const AdRequest& request) override;
  void Show() override;
  void Hide() override;
  void Destroy() override;

  const std::string& AdUnitId() const override { return adUnitId_; }
  AdSize Size() const override { return size_; }
  AdPosition Position() const override { return position_; }
  bool IsVisible() const override;
  bool IsLoaded() const override { return loaded_; }
  // The banner's interface object, or null once destroyed.
  GameObject* Object() const { return object_; }

  static const char* PositionName(AdPosition position);

 private:
  void Loaded();

  std::weak_ptr<HouseAdNetwork*> network_;
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  GameObject* object_ = nullptr;
  Image* image_ = nullptr;
  bool loaded_ = false;
  bool dressed_ = false;  // its title and call to action are on it
  // Load reports that arrive after this view is gone are dropped.
  std::shared_ptr<HouseBannerView*> self_;
};

}  // namespace sb
