#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "play/object_helpers.h"

namespace sb {

class ParticleSystem;
class World;

// The parts of a bus's rules that the play scene's bus and the tutorial bus share.

// Calls `group` for each child of a stop tagged "Passenger", in child order; the stop's other
// children are switched off.
void ForEachPassengerGroup(GameObject& stop, const std::function<void(GameObject&)>& group);

// The children of `object`, in child order.
std::vector<GameObject*> ChildrenOf(GameObject& object);

// Children who have reached their seats ride on them: no animator, body or capsule of their
// own, and at rest on the seat.
void SeatPassengers(World& world, const std::vector<GameObject*>& passengers);

// Switches off the camera at `current` and on the next one, round to the first; the index of
// the camera now in use. `cameras` must not be empty.
int ShowNextCamera(const std::vector<GameObject*>& cameras, int current);

// The coin's particles and sound; the coin itself goes.
void PlayCoinPickup(World& world, const std::vector<ParticleSystem*>& particles, GameObject& coin);

// Sets the first `count` of `passengers` walking with their `Walker`; how many could walk.
// `noWalker` is the error logged for a child without one.
template <class Walker>
int StartWalkers(const std::vector<GameObject*>& passengers, int count, std::string_view noWalker) {
  int started = 0;
  const int available = std::min(count, static_cast<int>(passengers.size()));
  for (int i = 0; i < available; ++i) {
    GameObject* child = passengers[static_cast<std::size_t>(i)];
    Walker* walker = child ? child->GetComponent<Walker>() : nullptr;
    if (!walker) {
      Log::Error(noWalker);
      continue;
    }
    SetAnimatorBool(child, "Walk", true);
    walker->SetEnabled(true);
    ++started;
  }
  return started;
}

}  // namespace sb
