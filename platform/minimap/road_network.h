#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/math/vector3.h"

namespace sb {

// The town's roads and the car park's aisles and ramps as one graph, read by the traffic, the
// minimap, the guide arrow and the autopilot. World metres, right-hand traffic. Nodes have a
// height (the car park's decks lie above one another), and a point is near a lane only at about
// its height: a bus on the second deck is never put on the first deck's aisle below it.
//
// A road is a straight piece between two nodes with `Lanes` lanes in each direction (a one-way
// road only from `From` to `To`). Each direction's lane k runs laneWidth * (k + 0.5) to the
// right of the centreline. At a node where three or more roads meet, lanes stop short of the
// node so a turn has room to curve; a turn joins the end of one lane to the start of another
// by a curve through the node. U-turns are only made where nothing else is possible (a dead
// end), and the file's "noTurns" forbid single manoeuvres.
class RoadNetwork {
 public:
  enum class NodeKind { Junction, Bend, Roundabout, End };

  struct Node {
    std::string Id;
    Vector3 Position;
    NodeKind Kind = NodeKind::Junction;
    bool Signals = false;
  };

  struct Road {
    std::string Id;
    int From = 0;
    int To = 0;
    int Lanes = 1;
    float SpeedKmh = 40;
    bool OneWay = false;
    bool Traffic = true;  // false for the car park's aisles and ramps: no traffic drives there
  };

  // One directed lane of a road.
  struct Lane {
    int Road = 0;
    int From = 0;  // nodes, in the direction of travel
    int To = 0;
    int Index = 0;  // 0 next to the centreline
    Vector3 Start;
    Vector3 End;
    Vector3 Direction;  // unit, from Start to End (up or down a ramp)
    float Length = 0;
    float Speed = 0;  // metres per second
  };

  // An allowed move at a node from the end of one lane to the start of another.
  struct Turn {
    int Node = 0;
    int FromLane = 0;
    int ToLane = 0;
    std::vector<Vector3> Path;  // from FromLane's End to ToLane's Start
    float Length = 0;
  };

  // A point on a lane's centre.
  struct LanePoint {
    int Lane = -1;
    float Along = 0;  // metres from the lane's start
    Vector3 Point;
    float Distance = 0;  // from the point asked about, as Separation measures it
  };

  struct Route {
    bool Found = false;
    std::vector<Vector3> Points;  // lane centre points from the start to the destination
    std::vector<int> Lanes;       // the lanes driven, in order
    float Length = 0;
  };

  // The forbidden manoeuvre "at `At`, coming from `From`, going on to `To`" (node indices).
  struct NoTurn {
    int At = 0;
    int From = 0;
    int To = 0;
  };

  RoadNetwork() = default;
  // Builds lanes and turns. The loader checks the input; this trusts indices are in range.
  RoadNetwork(float laneWidth, std::vector<Node> nodes, std::vector<Road> roads,
              const std::vector<NoTurn>& noTurns = {});

  float LaneWidth() const { return laneWidth_; }
  const std::vector<Node>& Nodes() const { return nodes_; }
  const std::vector<Road>& Roads() const { return roads_; }
  const std::vector<Lane>& Lanes() const { return lanes_; }
  const std::vector<Turn>& Turns() const { return turns_; }
  // Indices into Turns() of the moves from the end of `lane`, and into `lane`'s start.
  std::span<const int> TurnsFrom(int lane) const;
  std::span<const int> TurnsInto(int lane) const;
  // Lanes ending at `node`.
  std::span<const int> LanesInto(int node) const;
  // How far a junction's square reaches from its centre along each of its roads: the widest
  // half carriageway meeting there where three or more roads cross, 0 at any other node. The
  // drawn streets, their kerbs and the pavements stop there.
  float SquareHalf(int node) const;
  std::optional<int> FindNode(const std::string& id) const;
  std::optional<int> FindRoad(const std::string& id) const;
  bool Empty() const { return lanes_.empty(); }
  // The roads open to traffic and the nodes they use (in the same order), as a network of its
  // own: what the traffic drives, the pedestrians walk beside and the town draws as streets.
  RoadNetwork Streets() const;

  // How far apart two points are for the network's look-ups: metres on the ground plane, plus
  // ten times any difference in height beyond HeightTolerance (a point a storey above a lane is
  // some 30 m further from it than its plan distance).
  static float Separation(Vector3 a, Vector3 b);
  static constexpr float HeightTolerance = 2;

  // The point on any lane's centre nearest to `p`; Lane is -1 on an empty network.
  LanePoint NearestLanePoint(Vector3 p) const;
  // The nearest point of one lane's centre.
  LanePoint PointOnLane(int lane, Vector3 p) const;
  // Metres from `p` to the nearest carriageway (0 on a road or in a junction, at its height);
  // infinity on an empty network.
  float DistanceFromNetwork(Vector3 p) const;
  // The shortest drive (A*) from the lane point nearest `from` to the one nearest `to`. With a
  // `heading`, a start in the lane against it is taken only when it saves a long way round.
  Route FindRoute(Vector3 from, Vector3 to, std::optional<Vector3> heading = std::nullopt) const;

 private:
  struct Candidate {
    int Lane;
    float Along;
    float Penalty;
  };

  void BuildLanes();
  void BuildTurns();
  float Setback(int node) const;
  std::vector<Candidate> CandidatesNear(Vector3 p, std::optional<Vector3> heading) const;
  Vector3 PointAt(int lane, float along) const;

  float laneWidth_ = 3.5f;
  std::vector<Node> nodes_;
  std::vector<Road> roads_;
  std::vector<Lane> lanes_;
  std::vector<Turn> turns_;
  std::vector<NoTurn> noTurns_;
  std::vector<std::vector<int>> turnsFrom_;
  std::vector<std::vector<int>> turnsInto_;
  std::vector<std::vector<int>> lanesInto_;
  std::vector<std::vector<int>> roadsAt_;
};

}  // namespace sb
