#pragma once

#include "platform/engine/component.h"

namespace sb {

class GameObject;
class World;

// The tutorial scene's flow. Publishes itself while the tutorial is loaded; the ads manager
// reaches it through Instance to hand over rewards.
class Tutorial : public Component {
 public:
  // The tutorial while its scene is loaded, else null.
  static Tutorial* Instance(World& world);

  // Highlights of the dashboard's indicators and gear lever; the play scene's reactions to
  // those controls use them while the tutorial is loaded.
  GameObject* RightSignalGlow = nullptr;
  GameObject* LeftSignalGlow = nullptr;
  GameObject* HazardLightGlow = nullptr;
  GameObject* DGlow = nullptr;
  GameObject* NGlow = nullptr;
  GameObject* RGlow = nullptr;

  // The tutorial's coins multiplier paid its reward. The tutorial-flow work fills this in.
  virtual void GiveRewardOfCoinsMultiplier() {}
  // Next on the completion panel, also the skip-tutorial reward. The tutorial-flow work fills
  // this in.
  virtual void OnNextButtonClick() {}

 protected:
  // Overrides must call these to keep Instance right.
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace sb
