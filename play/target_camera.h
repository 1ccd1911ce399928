#pragma once

#include "platform/engine/component.h"

namespace sb {

class GameObject;
class Transform;

// A cut-scene camera: each time it is switched on it jumps to StartPoint and then glides,
// ever more slowly, towards Target, optionally releasing confetti half a second in. With a
// Focus it turns, faster than it moves, to look at that point all the way, so what the shot
// shows stays in the picture while the camera travels.
class TargetCamera : public Component {
 public:
  Transform* StartPoint = nullptr;
  Transform* Target = nullptr;
  Transform* Focus = nullptr;
  GameObject* ConfettiParticles = nullptr;
  float Speed = 0.2f;
  static constexpr float kTurnFaster = 4;  // the turn to the focus, against the glide

 protected:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void ShowConfettiParticles();
};

// Starts `camera`'s glide from where `from` stands to `to`, by switching it on; nothing without
// a camera.
void ShowTargetCamera(TargetCamera* camera, GameObject* from, Transform* to);

}  // namespace sb
