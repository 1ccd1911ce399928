#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector3.h"

namespace sb {

class Image;
class TweenManager;

// Gives an interface element a looping or one-shot animation while it is enabled: shaking,
// punching, blinking, popping in, or a short press bounce. The endless shakes and punches run
// on real time, so they keep moving on a paused screen; everything else stands still with the
// game.
class UIActionManager : public Component {
 public:
  enum class ActionType {
    DONOTHING = 0,
    SHAKESCALE = 1,
    SHAKEPOSITION = 2,
    PUNCH = 3,
    BLINKEYEFAST = 4,
    BLINKEYESLOW = 5,
    PUNCHLOGO = 6,
    SCALEONE = 7,
  };

  static constexpr double kBlinkFastSeconds = 0.2;
  static constexpr double kBlinkSlowSeconds = 0.5;
  static constexpr double kPunchLogoDelaySeconds = 1;
  static constexpr double kScaleOneSeconds = 0.5;
  static constexpr double kFadeDelaySeconds = 2;
  static constexpr double kFadeSeconds = 1;

  ActionType actionType = ActionType::DONOTHING;
  float Duration = 2;
  float Strength = 0.1f;
  int Vibrato = 10;
  float Randomness = 90;
  float PDuration = 0.8f;
  int PVibrato = 10;
  float PElasticity = 1;
  std::vector<Image*> ImagesToFade;

  // A short bounce of the parent, for binding to an element's press.
  void DoScale();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void BlinkEye();
  void PunchLogo();
  void FadeImages();
  void SetDefaultColor();
  void ResetScale();
  TweenManager* Tweens() const;
  Image* OwnImage() const;

  // The element's pose when its effect started; switching the effect off returns it there.
  Vector3 startScale_{1, 1, 1};
  Vector3 startPosition_;
};

}  // namespace sb
