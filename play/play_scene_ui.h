#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"

namespace sb {

class GameObject;
class Player;

// The play scene's interface and level flow.
class PlaySceneUI : public Component {
 public:
  // Filled in by level set-up and the bus; the level flow reads them.
  sb::Player* Player = nullptr;
  int LevelTime = 0;
  int LevelReward = 0;
  int CoinsReward = 0;
  GameObject* LoadingPanel = nullptr;
  GameObject* PlayPanel = nullptr;
  GameObject* OpenGateButton = nullptr;
  GameObject* AutoParkButton = nullptr;

  // Called by level set-up and the bus; the level flow fills them in.
  virtual void ShowInstruction(std::string Title, std::string Instruction) {
    (void)Title;
    (void)Instruction;
  }
  // The level flow fills this in.
  virtual void LevelFail() {}
  // The level flow fills this in.
  virtual void ShowDoorHandAnim() {}
  // The level flow fills this in.
  virtual void ShowLevelComplete() {}
  // The level flow fills this in.
  virtual Coroutine FadeInOut(bool Fade, float FadeTime) {
    (void)Fade;
    (void)FadeTime;
    co_return;
  }
};

}  // namespace sb
