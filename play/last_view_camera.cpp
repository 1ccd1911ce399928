#include "play/last_view_camera.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/model_renderer.h"

namespace sb {

void LastViewCamera::LateUpdate() {
  Camera* own = Object().GetComponent<Camera>();
  if (!own) return;
  FollowView(*own);
  PlaceStandIn();
}

void LastViewCamera::FollowView(Camera& own) {
  if (!following_ || !following_->IsActiveAndEnabled() || following_ == &own) {
    following_ = nullptr;
    const double now = GetWorld().GetTime().RealTime();
    if (now < nextLook_) return;
    // The wait also applies after a look that found nothing: one at 10.0 s allows the next at
    // 10.25 s.
    nextLook_ = now + LookEvery;
    Camera* current = Camera::Current(Cameras());
    // If this camera is itself the current one, nothing is followed and the last copied pose
    // stays.
    if (current != &own) following_ = current;
  }
  if (!following_) return;
  const Transform& eye = following_->GetTransform();
  GetTransform().SetPositionAndRotation(eye.Position(), eye.Rotation());
  own.FieldOfView = following_->FieldOfView;
  own.NearClip = following_->NearClip;
  own.FarClip = following_->FarClip;
}

const std::vector<Camera*>& LastViewCamera::Cameras() {
  const std::uint64_t version = GetWorld().HierarchyVersion();
  // The flag forces the first search even if the hierarchy version equals the initial 0.
  if (!camerasFound_ || version != camerasVersion_) {
    cameras_ = Camera::All(GetWorld());
    camerasVersion_ = version;
    camerasFound_ = true;
  }
  return cameras_;
}

void LastViewCamera::PlaceStandIn() {
  for (GameObject* s : Subjects) {
    // Remembers the active bus, so it is still known once it has been switched off.
    if (s && s->ActiveInHierarchy()) subject_ = s;
  }
  if (!StandIn) return;
  const bool show = !following_ && subject_ && !subject_->ActiveInHierarchy();
  if (show && !StandIn->ActiveSelf()) {
    const Transform& at = subject_->GetTransform();
    StandIn->GetTransform().SetPositionAndRotation(at.Position(), at.Rotation());
    const auto* model = subject_->GetComponent<ModelRenderer>();
    auto* copy = StandIn->GetComponent<ModelRenderer>();
    if (model && copy) copy->Model = model->Model;
  }
  if (show != StandIn->ActiveSelf()) StandIn->SetActive(show);
}

}  // namespace sb
