#pragma once

#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"

namespace sb {

class GameObject;
class Image;

// The loading scene: fills the logo in steps of game time, shows the banners after a while,
// turns the music down and loads the main menu. It never waits for the ads.
class Loading : public Component {
 public:
  static constexpr float kFillStep = 0.02f;
  static constexpr double kFillStepSeconds = 0.1;
  static constexpr double kShowAdsDelaySeconds = 3;
  static constexpr double kHoldSeconds = 5;
  static constexpr float kMusicVolume = 0.5f;

  GameObject* LoadingPanel = nullptr;
  Image* Logo = nullptr;

 protected:
  void Start() override;

 private:
  Coroutine LoadingMain();
  void ShowAds();
};

}  // namespace sb
