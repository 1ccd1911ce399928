#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace sb {

class GameObject;
class World;

// The content of one passenger level: weather, start, stops in driving order, the school stop
// and the route destinations. Its object is activated by the level handler for the chosen
// level; walkers read the active one through Instance.
class PassengerLevelData : public Component {
 public:
  // The level set-up object activated last, while the play scene is loaded.
  static PassengerLevelData* Instance(World& world);

  bool IsSunny = false;
  bool IsRainy = false;  // ignored when IsSunny is set
  GameObject* LevelStartPosition = nullptr;
  GameObject* DropPoint = nullptr;  // the school stop
  GameObject* CutSceneCameraKids = nullptr;
  bool SkipDriverCutSceneCamera = false;
  bool IsPickLevel = false;
  bool IsDropLevel = false;
  bool IsLevelCompleteAtSchool = false;
  bool ShowKidsOrTeacherAtSchool = false;
  int TotalNumberOfKidsToDrop = 0;
  int LevelTime = 0;
  int LevelReward = 0;
  std::vector<GameObject*> PickPoints;
  std::vector<GameObject*> DropPoints;
  std::vector<GameObject*> MinimapDestinations;  // one per stop, in the same order
  std::string LevelInstruction;

  // The level's stops: PickPoints in a pick-up level, DropPoints otherwise.
  const std::vector<GameObject*>& Stops() const { return IsPickLevel ? PickPoints : DropPoints; }

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace sb
