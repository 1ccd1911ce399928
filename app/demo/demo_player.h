#pragma once

#include <map>
#include <ostream>
#include <string>

#include "app/demo/demo_script.h"

namespace sb {

class FrameDriver;
class World;

// Plays the game by itself: presses each scene's scripted buttons about once a second, prints
// every scene change and press, and stops when the game quits or after kMaxSeconds.
class DemoPlayer {
 public:
  // Long enough for a level to run out of time after the menus and the tutorial.
  static constexpr double kMaxSeconds = 420;
  static constexpr double kSecondsBetweenPresses = 1;

  DemoPlayer(World& world, FrameDriver& driver, std::ostream& out,
             DemoScript script = DemoScript::Default())
      : world_(world), driver_(driver), out_(out), script_(std::move(script)) {}

  void Play();

 private:
  void PressNext();
  bool WatchingRewardedAd() const;

  World& world_;
  FrameDriver& driver_;
  std::ostream& out_;
  DemoScript script_;
  std::map<std::string, std::size_t> presses_;  // per scene, across visits
};

}  // namespace sb
