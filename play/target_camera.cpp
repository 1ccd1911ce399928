/*
 * Moves a camera from an optional start point towards its target, one glide step per physics step,
 * turning to Focus when one is set.
 */
#include "play/target_camera.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "play/glide.h"

namespace sb {

void TargetCamera::OnEnable() {
  if (StartPoint)
    GetTransform().SetPositionAndRotation(StartPoint->Position(), StartPoint->Rotation());
  if (ConfettiParticles) {
    // Put away confetti left over from an earlier showing, so this one bursts anew.
    ConfettiParticles->SetActive(false);
    Invoke("ShowConfettiParticles", 0.5, [this] { ShowConfettiParticles(); });
  }
}

void TargetCamera::FixedUpdate() {
  // Target is read afresh each step, so a moving one is followed and null holds the camera still.
  if (!Target) return;
  if (Focus) {
    GlideStepLookingAt(GetTransform(), *Target, *Focus, Speed, kTurnFaster);
  } else {
    GlideStep(GetTransform(), *Target, Speed);
  }
}

void TargetCamera::ShowConfettiParticles() {
  if (ConfettiParticles) ConfettiParticles->SetActive(true);
}

void ShowTargetCamera(TargetCamera* camera, GameObject* from, Transform* to) {
  if (!camera) return;
  camera->StartPoint = from ? &from->GetTransform() : nullptr;
  camera->Target = to;
  // Activation comes last because OnEnable reads StartPoint; a null start leaves the camera where
  // it last stood.
  camera->Object().SetActive(true);
}

}  // namespace sb
