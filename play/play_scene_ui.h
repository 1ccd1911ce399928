#pragma once

#include "platform/engine/component.h"

namespace sb {

class World;

// The play scene's interface. Publishes itself while the play scene is loaded; the ads
// manager reaches it through Instance to hand over rewards.
class PlaySceneUI : public Component {
 public:
  // The play scene's interface while that scene is loaded, else null.
  static PlaySceneUI* Instance(World& world);

  // The extra-time offer paid its reward. The level-flow work fills this in.
  virtual void GiveExtraSecondsReward() {}
  // The extra-time offer was skipped or could not be shown. The level-flow work fills this in.
  virtual void OnSkipRewardedInterClick() {}
  // The coins multiplier paid its reward. The level-results work fills this in.
  virtual void GiveRewardOfCoinsMultiplier() {}
  // The auto-park video paid its reward. The in-level controls work fills this in.
  virtual void AutoParkAfterRewarded() {}

 protected:
  // Overrides must call these to keep Instance right.
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace sb
