#pragma once

#include <memory>
#include <vector>

namespace sb {

class BoxCollider;
class GameObject;
class LevelHandler;
class PedestrianCrowd;
class RoadNetwork;
class TrafficSignalController;
class TrafficSystem;
class World;

// Builds the town's traffic over a road network: the signal heads of every signalled junction
// (street furniture, under `streets`) and the cars, vans and buses under `traffic`, the object
// the traffic setting switches.
class TrafficBuilder {
 public:
  struct Mix {
    int Cars = 34;
    int Vans = 4;
    int Buses = 2;
    int People = 24;
  };

  // The play scene's roads at work: the minimap's round window in its on-screen frame and the
  // guide arrow on the minimap's route; then reads the road network, gives it to the minimap,
  // puts the signal heads in the city and the traffic under the handler's traffic object (which
  // it moves into the city, so the car park's levels have none). `streets` is the part of
  // `roads` traffic and people keep to. Without roads (a broken or missing road file) the town
  // has no traffic or routes.
  static void BuildTown(World& world, LevelHandler& handler,
                        std::shared_ptr<const RoadNetwork> roads,
                        std::shared_ptr<const RoadNetwork> streets, float pavementWidth = 2.5f);

  // `count` people on the pavements (model "pedestrian") under `parent`.
  static PedestrianCrowd& BuildPedestrians(World& world, GameObject& parent,
                                           std::shared_ptr<const RoadNetwork> network,
                                           const std::vector<BoxCollider*>& buses, int count,
                                           float pavementWidth);

  static TrafficSignalController& BuildSignals(World& world, GameObject& streets,
                                               const std::shared_ptr<const RoadNetwork>& network);
  // `buses` are the player's buses: the traffic stops short of whichever is active.
  static TrafficSystem& BuildTraffic(World& world, GameObject& traffic,
                                     std::shared_ptr<const RoadNetwork> network,
                                     TrafficSignalController* signals,
                                     const std::vector<BoxCollider*>& buses, Mix mix);
};

}  // namespace sb
