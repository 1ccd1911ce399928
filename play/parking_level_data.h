#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/material.h"

namespace sb {

class GameObject;
class MeshRenderer;

// The content of one parking or multistorey level: weather, start, the checkpoint chain and
// the bay with its transparent bus markers and painted outline.
class ParkingLevelData : public Component {
 public:
  GameObject* LevelStartPosition = nullptr;
  bool IsSunny = false;
  bool IsRainy = false;  // ignored when IsSunny is set
  bool IsBackParking = false;
  bool IsInsideMultistorey = false;
  bool SkipDriverCutSceneCamera = false;
  int LevelTime = 0;
  int LevelReward = 0;
  std::vector<GameObject*> CheckPoints;  // in driving order
  GameObject* TransBusesMainObject = nullptr;
  std::vector<GameObject*> TranBusInParkingPoint;  // one per bus, in bus order
  std::vector<MeshRenderer*> ParkingPointMesh;
  std::shared_ptr<const Material> Green;
  std::shared_ptr<const Material> Yellow;
  GameObject* ParkingPoint = nullptr;
  std::string LevelInstruction;

  // Marks the bay as parked: hides the markers and paints the outline yellow.
  void ChangeEndPointColor();
  void DisableTransBus();
  void ChangeMat();
};

}  // namespace sb
