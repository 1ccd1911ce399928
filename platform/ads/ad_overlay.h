#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace sb {

class Button;
class Image;
class Text;
struct Picture;

// The full-screen house ad on the persistent canvas: one of the studio's own games with its
// picture, name and call to action, marked "Advertisement", with a countdown.
// Counts real time, so it runs while the game is paused. An interstitial can be closed once
// its first seconds have passed; a rewarded ad pays when watched to the end and then closes by
// itself, and closing it earlier pays nothing.
class AdOverlay : public Component {
 public:
  static constexpr const char* kName = "AdOverlay";
  static constexpr double kInterstitialCloseDelay = 3;
  static constexpr double kRewardedWatchTime = 5;

  enum class Kind { Interstitial, Rewarded };
  struct Handlers {
    std::function<void()> OnEarned;
    std::function<void()> OnClosed;
    std::function<void()> OnClicked;
  };

  // Builds the overlay's children; called once by whoever creates the object.
  void Build();
  // `autoCloseAfter` > 0: the overlay closes by itself after that many seconds, as a viewer who
  // gives up would (never before a closable moment for an interstitial).
  void Open(Kind kind, Handlers handlers, double autoCloseAfter = 0);
  // The close button. Ignored while closing is not allowed yet.
  void RequestClose();
  void Click();

  bool IsOpen() const { return open_; }
  bool CanClose() const;
  double Elapsed() const;
  Kind CurrentKind() const { return kind_; }

 protected:
  void Update() override;

 private:
  void Refresh();
  void Finish(bool earned);
  // Puts one of the house adverts on the overlay; each opening shows the next.
  void ShowAdvert(int index);

  Kind kind_ = Kind::Interstitial;
  Handlers handlers_;
  bool open_ = false;
  double openedAt_ = 0;
  double autoCloseAfter_ = 0;
  Text* countdown_ = nullptr;
  Button* close_ = nullptr;
  Button* learnMore_ = nullptr;
  Image* scene_ = nullptr;
  Text* gameTitle_ = nullptr;
  Text* tagline_ = nullptr;
  int shown_ = 0;
  // Each advert's scene, painted the first time it is shown: painting it is most of what an
  // opening costs.
  std::vector<std::shared_ptr<Picture>> scenes_;
};

}  // namespace sb
