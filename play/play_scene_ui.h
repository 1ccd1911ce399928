#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"

namespace sb {

class GameObject;
class Player;
class World;

// The play scene's interface. Publishes itself while the play scene is loaded; the ads
// manager reaches it through Instance to hand over rewards.
class PlaySceneUI : public Component {
 public:
  // The play scene's interface while that scene is loaded, else null.
  static PlaySceneUI* Instance(World& world);

  // Written by level set-up and the bus; the level flow reads them.
  sb::Player* Player = nullptr;
  int LevelTime = 0;
  int LevelReward = 0;
  int CoinsReward = 0;
  GameObject* LoadingPanel = nullptr;
  GameObject* PlayPanel = nullptr;
  GameObject* OpenGateButton = nullptr;
  GameObject* AutoParkButton = nullptr;

  // The extra-time offer paid its reward. The level-flow work fills this in.
  virtual void GiveExtraSecondsReward() {}
  // The extra-time offer was skipped or could not be shown. The level-flow work fills this in.
  virtual void OnSkipRewardedInterClick() {}
  // The coins multiplier paid its reward. The level-results work fills this in.
  virtual void GiveRewardOfCoinsMultiplier() {}
  // The auto-park video paid its reward. The in-level controls work fills this in.
  virtual void AutoParkAfterRewarded() {}

  // Level set-up shows the level's title and instruction. The level-flow work fills this in.
  virtual void ShowInstruction(std::string Title, std::string Instruction) {
    (void)Title;
    (void)Instruction;
  }
  // The bus lost the level (water, a person hit). The level-flow work fills this in.
  virtual void LevelFail() {}
  // The bus stopped at a stop. The in-level controls work fills this in.
  virtual void ShowDoorHandAnim() {}
  // The bus's closing cut-scene ended. The level-results work fills this in.
  virtual void ShowLevelComplete() {}
  // The bus's cut-scenes fade the screen out (true) or in. The level-flow work fills this in.
  virtual Coroutine FadeInOut(bool Fade, float FadeTime) {
    (void)Fade;
    (void)FadeTime;
    co_return;
  }

 protected:
  // Overrides must call these to keep Instance right.
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace sb
