/*
 * Walks a child along the waypoints the bus holds for its name and reports the arrival to the bus.
 * Start picks the path by the kind of level, Update steps along it, and FinishPath either hides
 * the child or seats it through SitDown. Children at a stop share the bus's per-stop counters, and
 * the one who brings a counter up to its target calls ActiveBusControls.
 */
#include "play/passenger_move.h"

#include <array>
#include <string_view>

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/physics/rigidbody.h"
#include "play/parents_move.h"
#include "play/passenger_level_data.h"
#include "play/player.h"
#include "play/waypoint_walk.h"

namespace sb {
namespace {

struct PathEntry {
  std::string_view Name;
  int Boarding;
  int Alighting;  // -1: teachers stay in school
};

// The teachers take boarding paths 5 and 6 but have no alighting path, so the two numberings part
// after them: Boy4 boards by path 7 and alights by path 5.
constexpr std::array<PathEntry, 8> kPaths{{
    {"Boy1", 0, 0},
    {"Girl1", 1, 1},
    {"Boy2", 2, 2},
    {"Girl2", 3, 3},
    {"Boy3", 4, 4},
    {"Teacher1", 5, -1},
    {"Teacher2", 6, -1},
    {"Boy4", 7, 5},
}};

const PathEntry* FindPath(std::string_view name) {
  for (const PathEntry& entry : kPaths) {
    if (entry.Name == name) return &entry;
  }
  return nullptr;
}

// Turns -1 from the name lookup, or an index past a shorter path list, into null, which TakePath
// logs instead of following.
GameObject* PathAt(const std::vector<GameObject*>& paths, int index) {
  if (index < 0 || index >= static_cast<int>(paths.size())) return nullptr;
  return paths[static_cast<std::size_t>(index)];
}

}  // namespace

int PassengerMove::BoardingPathIndex(std::string_view name) {
  const PathEntry* entry = FindPath(name);
  return entry ? entry->Boarding : -1;
}

int PassengerMove::AlightingPathIndex(std::string_view name) {
  const PathEntry* entry = FindPath(name);
  return entry ? entry->Alighting : -1;
}

void PassengerMove::Start() {
  Player* bus = Player::Instance(GetWorld());
  const PassengerLevelData* level = PassengerLevelData::Instance(GetWorld());
  const std::string& name = Object().Name();
  // Without level data the child is treated as boarding.
  if (level && level->IsDropLevel) {
    Rigidbody& body = Object().AddComponent<Rigidbody>();
    body.UseGravity = false;
    body.FreezeRotationX = body.FreezeRotationY = body.FreezeRotationZ = true;
    if (bus) TakePath(PathAt(bus->BusToGroundWaypoints, AlightingPathIndex(name)));
  } else {
    if (bus) TakePath(PathAt(bus->GroundToBusWaypoints, BoardingPathIndex(name)));
    if (HasMomOrDad && ParentStillExists()) MomOrDad->SetEnabled(true);
  }
}

void PassengerMove::TakePath(GameObject* path) {
  if (!path) {
    Log::Warning("PassengerMove: no path for " + Object().Name());
    return;
  }
  wayPointsObject = path;
  numberOfWaypoints = path->ChildCount();
  wayPoints.clear();
  for (int i = 0; i < numberOfWaypoints; ++i) wayPoints.push_back(&path->Child(i)->GetTransform());
}

void PassengerMove::Update() {
  GameObject& self = Object();
  const bool walking =
      WaypointWalk::Step(GetTransform(), wayPoints, curWaypoint, target, moveDirection, velocity,
                         WaypointWalk::CurrentVelocity(self), speed);
  if (!walking) {
    velocity = Vector3::Zero();
    // IsSit keeps a seated child from being counted again if Update runs once more before the
    // removal asked for in SitDown takes effect.
    if (!IsSit) FinishPath(Player::Instance(GetWorld()));
  }
  WaypointWalk::Apply(self, velocity, target, GetWorld().GetTime().DeltaTime());
}

void PassengerMove::FinishPath(Player* bus) {
  if (IsGoingToDrop) {
    // The count is raised inside the test, so equality holds for one child only: with 3 to drop,
    // the third to arrive triggers the call. Without a bus the child still leaves, uncounted.
    if (bus && ++bus->NumberOfKidsDropedPerStop == bus->NumberOfKidsToDropPerStop) {
      bus->ActiveBusControls();
    }
    Object().SetActive(false);
    return;
  }
  // IsSit is still false here, so a child that finds no bus tries again on the next Update.
  if (!bus) return;
  ++bus->NumberOfKidsPickedPerStop;
  IsSit = true;
  SitDown(bus);
}

void PassengerMove::SitDown(Player* bus) {
  GameObject& self = Object();
  if (Animator* animator = self.GetComponent<Animator>()) animator->SetBool("Sit", true);
  if (!wayPoints.empty() && wayPoints.back()) {
    // The last waypoint is the seat; riding on it keeps the child in the moving bus.
    Transform& seat = *wayPoints.back();
    self.GetTransform().SetPositionAndRotation(seat.Position(), seat.Rotation());
    self.SetParent(&seat.Object());
  } else {
    Log::Warning("PassengerMove: " + self.Name() + " has no seat and stays where it is");
  }
  if (HasMomOrDad && ParentStillExists()) MomOrDad->SetToWalk();
  // FinishPath has already counted this child, so the last one expected makes the two numbers
  // equal.
  if (bus->NumberOfKidsToPickPerStop == bus->NumberOfKidsPickedPerStop) bus->ActiveBusControls();
  // Only this component is handed over, not the child's object, which has to stay on the seat.
  GetWorld().Destroy(*this);
}

// A parent who has walked home is destroyed; never reach it through a stale pointer.
bool PassengerMove::ParentStillExists() const {
  // The stored pointer is only compared with parents found in the live scene trees, and is not
  // followed until one matches.
  if (!MomOrDad) return false;
  for (const auto* roots : {&GetWorld().SceneRoots(), &GetWorld().PersistentRoots()}) {
    for (const auto& root : *roots) {
      for (ParentsMove* parent : root->GetComponentsInChildren<ParentsMove>(true)) {
        if (parent == MomOrDad) return !parent->Object().IsDestroyRequested();
      }
    }
  }
  return false;
}

}  // namespace sb
