#pragma once

#include "platform/engine/component.h"

namespace sb {

class World;

// The main menu. Publishes itself while the menu scene is loaded; the ads manager reaches it
// through Instance to hand over rewards.
class MainMenu : public Component {
 public:
  // The main menu while its scene is loaded, else null.
  static MainMenu* Instance(World& world);

  // The free-coins video paid its reward. The menu's free-coins work fills this in.
  virtual void GiveRewardAfterRewardedVideoAd() {}
  // The free-coins rewarded interstitial paid its reward. The menu's free-coins work fills this in.
  virtual void GiveRewardAfterRewardedInterAd() {}
  // No free-coins video could be shown. The menu's free-coins work fills this in.
  virtual void NoAdAvailable() {}
  // The try-a-bus video paid its reward. The bus-selection work fills this in.
  virtual void UnlockBusAfterAd() {}
  // The unlock-mode video paid its reward. The mode-selection work fills this in.
  virtual void UnlockModeAfterAd() {}

 protected:
  // Overrides must call these to keep Instance right.
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace sb
