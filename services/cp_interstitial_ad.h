#pragma once

#include <string>

#include "platform/engine/component.h"

namespace sb {

class Button;
class GameObject;
class Image;

// The full-screen cross-promotion panel. Once the manager has a picture ready the panel can be
// shown; a countdown in real time (it runs while the game is paused) holds the close button
// back, while a tap on the picture opens the promoted app at any time. Put the component on the
// panel's root, above `AdHolder`, so that hiding the holder does not stop the countdown.
class CPInterstitialAd : public Component {
 public:
  bool UseCountdownToCloseAd = true;
  float CountdownTime = 3;
  Image* BgImage = nullptr;
  GameObject* AdHolder = nullptr;
  Image* AdImage = nullptr;
  Button* AdBtn = nullptr;
  Button* AdCloseBtn = nullptr;
  GameObject* CloseIcon = nullptr;
  GameObject* CountdownText = nullptr;
  std::string AdStoreLink;
  bool IsAdCloseableNow = false;
  bool IsAdLoaded = false;
  CoroutineHandle CountdownCoObj;

  void BeforeAdLoadSetup();
  bool CanShowAd() const { return IsAdLoaded; }
  void ShowAd();
  void OnAdClick();
  void OnAdClose();

 protected:
  void Start() override;

 private:
  Coroutine CheckForInterstitialAdCo();
  Coroutine CountdownCo();
  void SetCountdownLabel(float value);
  void WaitForNextAd();

  CoroutineHandle checkCo_;
};

}  // namespace sb
