#pragma once

#include <cmath>
#include <cstdint>

namespace sb {

// The world's clocks. Game time runs at `TimeScale` (0 pauses it); real time always runs.
class Time {
 public:
  static constexpr double kFixedDeltaTime = 0.02;

  double TimeScale() const { return timeScale_; }
  void SetTimeScale(double scale) { timeScale_ = std::isfinite(scale) && scale > 0 ? scale : 0; }

  // The application is paused, as a phone pauses an app while another screen (a full-screen
  // ad) covers it: game time stands still whatever the time scale, which the game keeps for
  // its own pauses and which stays as it was set.
  void SetApplicationPaused(bool paused) { applicationPaused_ = paused; }
  bool IsApplicationPaused() const { return applicationPaused_; }

  double GameTime() const { return gameTime_; }            // scaled seconds since start
  double DeltaTime() const { return deltaTime_; }          // scaled length of this frame
  double RealTime() const { return realTime_; }            // unscaled seconds since start
  double UnscaledDeltaTime() const { return realDelta_; }  // unscaled length of this frame
  double FixedTime() const { return fixedTime_; }
  double FixedDeltaTime() const { return kFixedDeltaTime; }
  // A long frame (a stall, a debugger) counts as at most this much game time.
  double MaximumDeltaTime() const { return maximumDelta_; }
  void SetMaximumDeltaTime(double seconds) {
    if (std::isfinite(seconds) && seconds > 0) maximumDelta_ = seconds;
  }
  std::uint64_t FrameCount() const { return frameCount_; }

  // Called by the world once at the start of every frame.
  void BeginFrame(double realDelta) {
    // A clock that went backwards or a broken reading counts as no time.
    if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
    realDelta_ = realDelta;
    realTime_ += realDelta;
    const double capped = realDelta > maximumDelta_ ? maximumDelta_ : realDelta;
    deltaTime_ = applicationPaused_ ? 0 : capped * timeScale_;
    gameTime_ += deltaTime_;
    ++frameCount_;
  }
  void AdvanceFixed() { fixedTime_ += kFixedDeltaTime; }

 private:
  double timeScale_ = 1;
  bool applicationPaused_ = false;
  double gameTime_ = 0;
  double deltaTime_ = 0;
  double realTime_ = 0;
  double realDelta_ = 0;
  double fixedTime_ = 0;
  double maximumDelta_ = 1.0 / 3.0;
  std::uint64_t frameCount_ = 0;
};

}  // namespace sb
