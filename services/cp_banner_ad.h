#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/xml/xml_node.h"

namespace sb {

class Button;
class GameObject;
class Image;

// A banner button showing one random entry of the feed's icon or rectangle section. It stays
// hidden until its picture has arrived, and hides for the rest of the scene once tapped.
// Put the component on an object that is neither the button's image object nor below it:
// hiding the button must not stop the component's sequences.
class CPBannerAd : public Component {
 public:
  enum class BannerAdType { Icon = 0, Rect = 1 };

  BannerAdType bannerAdType = BannerAdType::Icon;
  Button* MyAdBtn = nullptr;
  GameObject* AdBtnObj = nullptr;
  Image* AdImage = nullptr;
  std::string AdStoreLink;

  void SetupAd(const XmlNode& entry);
  void OnAdClick();

 protected:
  void Start() override;

 private:
  Coroutine CheckForBannerIconAdCo();
  Coroutine CheckForBannerRectAdCo();
  Coroutine DownloadBannerAdImageCo(std::string imagelink);

  CoroutineHandle downloadCo_;
};

}  // namespace sb
