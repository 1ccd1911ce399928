#include "app/demo/demo_player.h"

#include "app/automation/button_finder.h"
#include "app/frame_driver.h"
#include "platform/ads/ad_overlay.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"

namespace sb {

void DemoPlayer::Play() {
  std::string shown;
  double nextPress = kSecondsBetweenPresses;
  // Real time bounds the run, so a paused game cannot hold the demo forever.
  while (!driver_.Finished() && world_.GetTime().RealTime() < kMaxSeconds) {
    if (world_.SceneName() != shown) {
      shown = world_.SceneName();
      out_ << "scene " << shown << std::endl;
      nextPress = world_.GetTime().RealTime() + kSecondsBetweenPresses;
    }
    if (world_.GetTime().RealTime() >= nextPress) {
      PressNext();
      nextPress = world_.GetTime().RealTime() + kSecondsBetweenPresses;
    }
    driver_.RunFrame();
  }
  out_ << "demo finished after " << static_cast<int>(world_.GetTime().RealTime()) << " s"
       << std::endl;
}

bool DemoPlayer::WatchingRewardedAd() const {
  const GameObject* object = world_.FindObject(AdOverlay::kName, true);
  const AdOverlay* overlay = object ? object->GetComponent<AdOverlay>() : nullptr;
  return overlay && overlay->IsOpen() && overlay->CurrentKind() == AdOverlay::Kind::Rewarded;
}

void DemoPlayer::PressNext() {
  // A full-screen ad can come up before any step; a player closes it once it lets them, but
  // watches a rewarded video to its end, since closing it early forfeits the reward.
  Button* close = ButtonFinder::TopmostPressable(world_, "CloseAd", std::nullopt);
  if (close && !WatchingRewardedAd()) {
    out_ << "press " << close->Object().Path() << " (CloseAd)" << std::endl;
    close->Click();
    return;
  }
  const std::string& scene = world_.SceneName();
  const DemoScript::Step* step = script_.StepFor(scene, presses_[scene]);
  if (!step) return;
  Button* button = ButtonFinder::TopmostPressable(world_, step->Operation, step->Argument);
  if (!button) return;  // not ready yet; try again next time
  ++presses_[scene];
  out_ << "press " << button->Object().Path() << " (" << step->Operation
       << (step->Argument ? " " + *step->Argument : "") << ")" << std::endl;
  button->Click();
}

}  // namespace sb
