#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace sb {

class Camera;
class GameObject;

// Keeps the last picture of the level behind the results. When the level ends every camera of
// the bus is switched off and the bus itself put away; this camera, below every other one,
// stands where the last of them stood (the level-complete camera at the end of its glide), so
// the town stays in view under the results. While it is the one drawn, `StandIn` shows the
// model of the bus that was put away where the bus stood.
//
// It follows the camera the scene was seen through, looked for again only when that camera
// goes off, and then at most every `LookEvery` seconds of real time, among the scene's cameras
// (found by a walk over the scene, again only when its hierarchy changed).
class LastViewCamera : public Component {
 public:
  std::vector<GameObject*> Subjects;  // the buses, one active at a time
  GameObject* StandIn = nullptr;      // carries a ModelRenderer; built inactive
  double LookEvery = 0.25;

  const Camera* Following() const { return following_; }

 protected:
  void LateUpdate() override;

 private:
  void FollowView(Camera& own);
  void PlaceStandIn();

  const std::vector<Camera*>& Cameras();

  Camera* following_ = nullptr;
  std::vector<Camera*> cameras_;
  std::uint64_t camerasVersion_ = 0;
  bool camerasFound_ = false;
  double nextLook_ = 0;
  GameObject* subject_ = nullptr;
};

}  // namespace sb
