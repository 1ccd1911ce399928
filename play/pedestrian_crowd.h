#pragma once

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/random.h"
#include "platform/math/facing.h"
#include "platform/minimap/road_network.h"

namespace sb {

class BoxCollider;
class Pedestrian;

// A few people on the pavements round the bus: each walks a pavement along one road up and
// down, pausing now and then, and stands still while the bus is close. Those left far behind
// reappear on a pavement nearer the bus. They are scenery: no collider, no rules.
class PedestrianCrowd : public Component {
 public:
  std::shared_ptr<const RoadNetwork> Network;
  std::vector<Pedestrian*> People;
  std::vector<BoxCollider*> Obstacles;  // the buses
  float PavementWidth = 2.5f;
  float KeepWithin = 160;  // metres from the bus
  std::uint64_t Seed = 3;

  // Where `person` walks: on the pavement, `Side` (+1 right of the road's direction, -1 left).
  struct Walk {
    int Road = -1;
    float Side = 1;
    float Along = 0;  // metres from the road's first node
    float Direction = 1;
    float Pause = 0;  // seconds still to stand
    float Pace = 1.3f;
  };
  const std::vector<Walk>& Walks() const { return walks_; }
  // The pavement's line along `road` on `side`: from, to.
  void PavementOf(int road, float side, Vector3& from, Vector3& to, float& start, float& end) const;
  void Step(float dt);

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  // A pavement as PavementOf gives it, with its direction.
  struct Pavement {
    Vector3 From, To, Unit;
    float Start = 0, End = 0;
  };
  bool Place(std::size_t i, float nearest, float farthest);
  // Every road's two pavements are worked out once for the network and width in use: each
  // person asks for theirs several times a step.
  const Pavement& PavementFor(int road, float side) const;
  Vector3 PositionOf(const Walk& w) const;
  static Vector3 PositionOn(const Pavement& p, const Walk& w);
  void GatherBuses();
  // Metres on the ground from `at` to the nearest active bus; infinity without one.
  float ToBus(Vector3 at) const;

  std::vector<Walk> walks_;
  std::vector<Facing> facings_;
  // Where each person's transform was last put, so one standing still is not put there again.
  struct Shown {
    bool Known = false;
    int Road = -1;
    float Side = 0, Along = 0, Direction = 0;
  };
  std::vector<Shown> shown_;
  std::vector<Vector3> buses_;  // the active buses' positions this step
  Random random_;
  bool placed_ = false;
  std::uint64_t steps_ = 0;
  mutable const RoadNetwork* pavedFor_ = nullptr;
  mutable float pavedWidth_ = 0;
  mutable std::vector<Pavement> pavements_;  // road by road: left side, then right
};

}  // namespace sb
