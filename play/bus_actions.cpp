/*
 * Bus rules as free functions that keep no state of their own: sorting a stop's children, seating
 * passengers, cycling cameras and collecting a coin. The caller holds the passenger lists and the
 * camera index and passes them in.
 */
#include "play/bus_actions.h"

#include "platform/engine/world.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "state/sound_manager.h"

namespace sb {

void ForEachPassengerGroup(GameObject& stop, const std::function<void(GameObject&)>& group) {
  for (int i = 0; i < stop.ChildCount(); ++i) {
    GameObject* child = stop.Child(i);
    if (child->CompareTag("Passenger")) {
      // The loop goes by live index, so a callback that takes a child away from the stop would
      // make it skip the next one.
      group(*child);
    } else {
      child->SetActive(false);
    }
  }
}

// A separate list stays valid while the caller moves the children to other parents.
std::vector<GameObject*> ChildrenOf(GameObject& object) {
  std::vector<GameObject*> children;
  children.reserve(static_cast<std::size_t>(object.ChildCount()));
  for (int k = 0; k < object.ChildCount(); ++k) children.push_back(object.Child(k));
  return children;
}

void SeatPassengers(World& world, const std::vector<GameObject*>& passengers) {
  for (GameObject* child : passengers) {
    if (!child) continue;
    if (auto* animator = child->GetComponent<Animator>()) world.Destroy(*animator);
    if (auto* body = child->GetComponent<Rigidbody>()) world.Destroy(*body);
    if (auto* collider = child->GetComponent<CapsuleCollider>()) world.Destroy(*collider);
    // The zero pose is relative to the parent, so the child must already hang under its seat.
    child->GetTransform().SetLocalPose(Vector3::Zero(), Quaternion::Identity());
  }
}

int ShowNextCamera(const std::vector<GameObject*>& cameras, int current) {
  SetActive(At(cameras, current), false);
  // With three cameras 0 leads to 1, 1 to 2 and 2 back to 0.
  const int next = current < static_cast<int>(cameras.size()) - 1 ? current + 1 : 0;
  SetActive(At(cameras, next), true);
  return next;
}

void PlayCoinPickup(World& world, const std::vector<ParticleSystem*>& particles, GameObject& coin) {
  for (ParticleSystem* effect : particles) {
    if (effect) effect->Play();
  }
  if (SoundManager* sound = SoundManager::Instance(world)) sound->PlayCoinsPickSound();
  coin.SetActive(false);
}

}  // namespace sb
