/*
 * Switches a level's bay to its parked look: the transparent buses are hidden, then each non-null
 * outline renderer is given the shared Yellow material.
 */
#include "play/parking_level_data.h"

#include "platform/engine/game_object.h"
#include "platform/render/mesh_renderer.h"

namespace sb {

void ParkingLevelData::ChangeEndPointColor() {
  DisableTransBus();
  ChangeMat();
}

void ParkingLevelData::DisableTransBus() {
  if (TransBusesMainObject) TransBusesMainObject->SetActive(false);
}

void ParkingLevelData::ChangeMat() {
  for (MeshRenderer* renderer : ParkingPointMesh) {
    if (renderer) renderer->Material = Yellow;
  }
}

}  // namespace sb
