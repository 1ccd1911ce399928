#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/bullet/bullet_physics.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/math/quaternion.h"
#include "platform/minimap/road_network.h"
#include "platform/minimap/road_network_loader.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/model_renderer.h"
#include "play/pedestrian.h"
#include "play/pedestrian_crowd.h"
#include "play/traffic_car.h"
#include "play/traffic_light.h"
#include "play/traffic_signal_controller.h"
#include "play/traffic_signal_cycle.h"
#include "play/traffic_system.h"
#include "scenes/traffic_builder.h"

namespace sb {
namespace {

// A 5 × 5 grid of junctions 90 m apart with every kind of place a car meets: signals at the
// four inner crossings and the centre, a two-lane avenue along z = 180, a one-way street, a
// dead-end spur off the west edge and a forbidden left turn.
std::string TownFixture() {
  std::string nodes, roads;
  auto id = [](int x, int z) { return "J" + std::to_string(x) + "_" + std::to_string(z); };
  auto add = [](std::string& list, const std::string& item) {
    list += (list.empty() ? "" : ",") + item;
  };
  for (int x = 0; x < 5; ++x) {
    for (int z = 0; z < 5; ++z) {
      const bool signals =
          (x == 1 || x == 3 || x == 2) && (z == 1 || z == 3 || z == 2) && (x + z) % 2 == 0;
      add(nodes, "{\"id\":\"" + id(x, z) + "\",\"x\":" + std::to_string(90 * x) + ",\"z\":" +
                     std::to_string(90 * z) + (signals ? ",\"signals\":true" : "") + "}");
      if (x < 4) {
        add(roads, "{\"id\":\"E" + id(x, z) + "\",\"from\":\"" + id(x, z) + "\",\"to\":\"" +
                       id(x + 1, z) + "\"" + (z == 2 ? ",\"lanes\":2" : "") + "}");
      }
      if (z < 4) {
        add(roads, "{\"id\":\"N" + id(x, z) + "\",\"from\":\"" + id(x, z) + "\",\"to\":\"" +
                       id(x, z + 1) + "\"" + (x == 3 && z == 0 ? ",\"oneWay\":true" : "") + "}");
      }
    }
  }
  add(nodes, R"({"id":"SPUR","x":-60,"z":90,"kind":"end"})");
  add(roads, R"({"id":"S","from":"J0_1","to":"SPUR","speed":30})");
  return "{\"nodes\":[" + nodes + "],\"roads\":[" + roads +
         R"(],"noTurns":[{"at":"J2_2","from":"J1_2","to":"J2_3"}]})";
}

struct Obb {
  Vector3 Centre, Right, Forward;
  float HalfWidth, HalfLength;
};

Obb Footprint(const Transform& t, Vector3 size, Vector3 centre = {}) {
  const Vector3 r = t.Right(), f = t.Forward();
  return {t.TransformPoint(centre), Vector3{r.x, 0, r.z}.Normalized(),
          Vector3{f.x, 0, f.z}.Normalized(), size.x / 2, size.z / 2};
}

// Separating axes of two rectangles on the ground.
bool Overlap(const Obb& a, const Obb& b) {
  const Vector3 d = b.Centre - a.Centre;
  for (Vector3 axis : {a.Right, a.Forward, b.Right, b.Forward}) {
    auto reach = [&](const Obb& o) {
      return o.HalfWidth * std::abs(Vector3::Dot(o.Right, axis)) +
             o.HalfLength * std::abs(Vector3::Dot(o.Forward, axis));
    };
    if (std::abs(Vector3::Dot(d, axis)) > reach(a) + reach(b)) return false;
  }
  return true;
}

float DistanceToPolyline(Vector3 p, const std::vector<Vector3>& points) {
  float best = 1e9f;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Vector3 a = points[i - 1], ab = points[i] - a;
    const float t =
        std::clamp(Vector3::Dot(p - a, ab) / std::max(ab.SqrMagnitude(), 1e-9f), 0.0f, 1.0f);
    best = std::min(best, Vector3::Distance(p, a + ab * t));
  }
  return best;
}

// The fixture grid (or another network) with its signals, a parked bus and the traffic.
struct TrafficTown {
  void Build(int cars, int vans, int buses, std::uint64_t seed = 1) {
    Build(std::make_shared<const RoadNetwork>(RoadNetworkLoader::Parse(TownFixture(), "town.json")),
          cars, vans, buses, seed);
  }
  void Build(std::shared_ptr<const RoadNetwork> net, int cars, int vans, int buses,
             std::uint64_t seed = 1) {
    network = std::move(net);
    World::BuildScope scope(world);
    GameObject& streets = world.CreateObject("Streets");
    signals = &TrafficBuilder::BuildSignals(world, streets, network);
    GameObject& bus = world.CreateObject("Bus");
    busBox = &bus.AddComponent<BoxCollider>();
    busBox->Size = {2.5f, 3, 11.5f};
    busBox->Center = {0, 2, 0.5f};
    bus.GetTransform().SetPosition({0, 0, -500});  // parked well off the town to begin with
    trafficRoot = &world.CreateObject("Traffic");
    traffic = &TrafficBuilder::BuildTraffic(world, *trafficRoot, network, signals, {busBox},
                                            {cars, vans, buses});
    traffic->KeepWithin = 0;  // the whole network, so every road and junction is driven
    traffic->Seed = seed;     // read when the scope ends and the traffic wakes
  }

  World world;
  std::shared_ptr<const RoadNetwork> network;
  TrafficSignalController* signals = nullptr;
  TrafficSystem* traffic = nullptr;
  GameObject* trafficRoot = nullptr;
  BoxCollider* busBox = nullptr;
};

class TrafficTest : public ::testing::Test, protected TrafficTown {};

TEST_F(TrafficTest, BuildsSignalHeadsAndSolidCars) {
  Build(3, 1, 1);
  // Signals at J1_1, J1_3, J2_2, J3_1, J3_3: four heads each.
  EXPECT_EQ(signals->Lights.size(), 20u);
  const GameObject* head = world.FindObject("TrafficLight_J2_2_from_J1_2");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->GetComponent<ModelRenderer>()->Model, "traffic_light");
  EXPECT_EQ(traffic->Cars.size(), 5u);
  int models[3] = {0, 0, 0};
  for (TrafficCar* car : traffic->Cars) {
    const auto* model = car->Object().GetComponent<ModelRenderer>();
    models[0] += model->Model == "car";
    models[1] += model->Model == "van";
    models[2] += model->Model == "traffic_bus";
    EXPECT_TRUE(car->Object().GetComponent<Rigidbody>()->IsKinematic);
    EXPECT_FALSE(car->Object().GetComponent<BoxCollider>()->IsTrigger);
  }
  EXPECT_EQ(models[0], 3);
  EXPECT_EQ(models[1], 1);
  EXPECT_EQ(models[2], 1);
  // Opposite roads share a phase: east–west green means north–south red.
  world.Frame(0.02);
  const int node = *network->FindNode("J2_2");
  const int west = *network->FindRoad("EJ1_2");
  const int east = *network->FindRoad("EJ2_2");
  const int south = *network->FindRoad("NJ2_1");
  const auto ew = signals->LightFor(node, west);
  EXPECT_EQ(ew, signals->LightFor(node, east));
  if (ew != TrafficLight::Colour::Red) {
    EXPECT_EQ(signals->LightFor(node, south), TrafficLight::Colour::Red);
  }
  // Each head shows its junction's light of the moment and lights exactly the lamp of its state,
  // through every change of a whole cycle.
  auto lightNow = [&](const TrafficLight& head) {
    for (const TrafficSignalCycle& cycle : signals->Cycles()) {
      if (cycle.Node() == head.Node) return cycle.StateFor(head.Road, signals->CycleTime());
    }
    return TrafficLight::Colour::Green;
  };
  // The west road's moment of red all round (the junction clearing of its cars) follows its
  // amber, before the crossing roads' green.
  int clearing = 0;
  bool wasAmber = false, wasClearing = false;
  for (int step = 0; step < 1500; ++step) {
    world.Frame(0.02);
    const bool nowClearing = signals->ClearingFor(node, west);
    if (nowClearing) {
      ++clearing;
      EXPECT_EQ(signals->LightFor(node, west), TrafficLight::Colour::Red);
      EXPECT_EQ(signals->LightFor(node, south), TrafficLight::Colour::Red);
      EXPECT_TRUE(wasClearing || wasAmber) << "at step " << step;
    }
    EXPECT_FALSE(signals->ClearingFor(node, south) && nowClearing);
    wasClearing = nowClearing;
    wasAmber = signals->LightFor(node, west) == TrafficLight::Colour::Amber;
    for (const TrafficLight* light : signals->Lights) {
      ASSERT_EQ(light->State, lightNow(*light)) << "at step " << step;
      const auto* lamps = light->Object().GetComponent<Animator>();
      ASSERT_NE(lamps, nullptr);
      EXPECT_EQ(lamps->GetBool("Red"), light->State == TrafficLight::Colour::Red);
      EXPECT_EQ(lamps->GetBool("Amber"), light->State == TrafficLight::Colour::Amber);
      EXPECT_EQ(lamps->GetBool("Green"), light->State == TrafficLight::Colour::Green);
    }
  }
  // Thirty seconds hold one or two of its 1 s moments (a cycle is 26 s).
  EXPECT_GE(clearing, 49);
  EXPECT_LE(clearing, 102);
}

// A car standing for the bus holds up nobody else. The bus stands in the lane from the south,
// short of the crossroads, with a car queued behind it; a car from the east, straight on across
// that car's way, gets through: the queued car neither holds the crossing while it cannot move
// nor is given way to, however long it has stood (a car given way to after 5 s held up first).
TEST_F(TrafficTest, ACarStandingForTheBusHoldsNoJunction) {
  Build(std::make_shared<const RoadNetwork>(RoadNetworkLoader::Parse(
            R"({"nodes":[{"id":"X","x":0,"z":0},{"id":"N","x":0,"z":100},
                         {"id":"S","x":0,"z":-100},{"id":"E","x":100,"z":0},
                         {"id":"W","x":-100,"z":0}],
                "roads":[{"id":"RN","from":"X","to":"N"},{"id":"RS","from":"S","to":"X"},
                         {"id":"RE","from":"E","to":"X"},{"id":"RW","from":"X","to":"W"}]})",
            "crossroads.json")),
        2, 0, 0);
  world.Frame(0.02);  // places the cars
  const auto lane = [&](const char* from, const char* to) {
    const int a = *network->FindNode(from), b = *network->FindNode(to);
    for (std::size_t l = 0; l < network->Lanes().size(); ++l) {
      if (network->Lanes()[l].From == a && network->Lanes()[l].To == b) return static_cast<int>(l);
    }
    return -1;
  };
  const auto straightOn = [&](int from, int to) {
    for (int t : network->TurnsFrom(from)) {
      if (network->Turns()[static_cast<std::size_t>(t)].ToLane == to) return t;
    }
    return -1;
  };
  const int north = lane("S", "X"), west = lane("E", "X");
  const RoadNetwork::Lane& in = network->Lanes()[static_cast<std::size_t>(north)];
  // The bus's rear 6 m short of the line, the queued car's front 1 m behind it.
  busBox->GetTransform().SetPosition(in.End - in.Direction * (6 + 5.75f + 0.5f));
  TrafficCar& queued = *traffic->Cars[0];
  TrafficCar& crossing = *traffic->Cars[1];
  queued.Lane = north;
  queued.Turn = straightOn(north, lane("X", "N"));
  queued.OnTurn = false;
  queued.Along = in.Length - 6 - 1 - queued.Length / 2;
  queued.Speed = 0;
  crossing.Lane = west;
  crossing.Turn = straightOn(west, lane("X", "W"));
  crossing.OnTurn = false;
  crossing.Along = network->Lanes()[static_cast<std::size_t>(west)].Length - 50;
  crossing.Speed = 0;
  ASSERT_GE(queued.Turn, 0);
  ASSERT_GE(crossing.Turn, 0);
  const int out = lane("X", "W");
  bool through = false;
  for (int step = 0; step < 1500 && !through; ++step) {
    world.Frame(0.02);
    through = crossing.Lane == out;
  }
  EXPECT_TRUE(through) << traffic->Describe();
  EXPECT_EQ(queued.Lane, north) << "the queued car drove through the bus";
}

// Each car draws from a stream of its own: one car more in the town (drawing its speed, its
// place and its turns) leaves the ways the others choose as they were, and another seed changes
// them.
TEST(TrafficStreams, ACarsTurnsAreItsOwnWhateverTheOtherCarsDraw) {
  auto lanesDriven = [](int cars, std::uint64_t seed) {
    TrafficTown t;
    t.Build(cars, 0, 0, seed);
    std::vector<std::vector<int>> driven(3);
    for (int step = 0; step < 900; ++step) {
      t.world.Frame(0.1);
      for (std::size_t k = 0; k < driven.size(); ++k) {
        const int lane = t.traffic->Cars[k]->Lane;
        if (driven[k].empty() || driven[k].back() != lane) driven[k].push_back(lane);
      }
    }
    return driven;
  };
  const auto few = lanesDriven(3, 7), more = lanesDriven(12, 7), other = lanesDriven(3, 8);
  for (std::size_t k = 0; k < few.size(); ++k) {
    const std::size_t common = std::min(few[k].size(), more[k].size());
    ASSERT_GT(common, 5u) << "car " << k << " hardly drove";
    EXPECT_TRUE(
        std::equal(few[k].begin(), few[k].begin() + static_cast<long>(common), more[k].begin()))
        << "car " << k << " took other ways with more cars about";
  }
  EXPECT_NE(few, other) << "another seed, other ways";
}

// The traffic seeds the soak drives: SB_SOAK_SEEDS ("1-30", "3,7,12" or a mix) replaces the
// default table, so a many-seed campaign is one command (docs/road_network.md).
std::vector<std::uint64_t> SoakSeeds() {
  std::vector<std::uint64_t> seeds;
  const char* list = std::getenv("SB_SOAK_SEEDS");
  std::string text = list ? list : "";
  std::replace(text.begin(), text.end(), ',', ' ');
  std::istringstream in(text);
  for (std::string item; in >> item;) {
    const auto dash = item.find('-');
    try {
      const std::uint64_t first = std::stoull(item.substr(0, dash));
      const std::uint64_t last =
          dash == std::string::npos ? first : std::stoull(item.substr(dash + 1));
      for (std::uint64_t s = first; s <= last && s - first < 10000; ++s) seeds.push_back(s);
    } catch (const std::exception&) {
      std::fprintf(stderr, "SB_SOAK_SEEDS: not a seed or range: %s\n", item.c_str());
    }
  }
  // On the town, seed 3 once held a car at its line for a whole cycle behind a turning bus that
  // had only stood longer at the red; 4 swung a bus's ends over an oncoming car at a corner; 6
  // kept a car turning across at its line through the amber behind another turning car; 27
  // granted the second car of a lane a way it could not reach, before the first.
  if (seeds.empty()) seeds = {1, 3, 4, 5, 6, 27};
  return seeds;
}

// Ten minutes of town life with 40 vehicles and a bus that stops in their way for a minute,
// on the fixture and on the shipped town, for each traffic seed.
class TrafficSoakTest : public TrafficTest,
                        public ::testing::WithParamInterface<std::tuple<bool, std::uint64_t>> {};

TEST_P(TrafficSoakTest, FortyCarsDriveTenMinutesWithoutTouchingAnythingOrGettingStuck) {
  const auto [town, seed] = GetParam();
  if (town) {
    Build(std::make_shared<const RoadNetwork>(
              RoadNetworkLoader::Load(std::string(SB_SOURCE_DIR) + "/data/town/roads.json")
                  .Streets()),
          34, 4, 2, seed);
  } else {
    Build(34, 4, 2, seed);
  }
  constexpr double kStep = 0.06;  // three fixed steps between looks
  constexpr double kBusArrives = 200, kBusLeaves = 260;
  // The bus pulls up in a lane 24 m ahead of a car driving there, where no car is.
  auto pullUp = [&] {
    for (TrafficCar* car : traffic->Cars) {
      if (car->OnTurn || car->Speed < 3) continue;
      const auto& lane = network->Lanes()[car->Lane];
      if (lane.Length - car->Along < 32) continue;
      const Vector3 stand = lane.Start + lane.Direction * (car->Along + 24);
      bool free = true;
      for (TrafficCar* other : traffic->Cars) {
        free = free && Vector3::Distance(other->GetTransform().Position(), stand) > 15;
      }
      if (!free) continue;
      busBox->GetTransform().SetPosition(stand);
      busBox->GetTransform().SetRotation(Quaternion::LookRotation(lane.Direction));
      return true;
    }
    return false;
  };
  std::vector<double> stoppedSince(traffic->Cars.size(), -1);
  std::vector<bool> wasOnTurn(traffic->Cars.size(), false);
  double travelled = 0;
  int blockedByBus = 0;
  for (double t = 0; t < 600; t += kStep) {
    const bool busThere = t >= kBusArrives && t < kBusLeaves;
    if (std::abs(t - kBusArrives) < kStep / 2) {
      ASSERT_TRUE(pullUp());
    }
    if (std::abs(t - kBusLeaves) < kStep / 2) busBox->GetTransform().SetPosition({0, 0, -500});
    world.Frame(kStep);

    const Obb bus = Footprint(busBox->GetTransform(), busBox->Size, busBox->Center);
    auto describe = [&](std::size_t k) {
      const TrafficCar& c = *traffic->Cars[k];
      const auto& lane = network->Lanes()[c.OnTurn ? network->Turns()[c.Turn].FromLane : c.Lane];
      return std::to_string(k) + (c.OnTurn ? " turn " : " lane ") +
             std::to_string(c.OnTurn ? c.Turn : c.Lane) + " along " + std::to_string(c.Along) +
             " from " + network->Nodes()[lane.From].Id + " to " + network->Nodes()[lane.To].Id +
             " speed " + std::to_string(c.Speed) + " len " + std::to_string(c.Length);
    };
    std::vector<Obb> boxes;
    for (std::size_t i = 0; i < traffic->Cars.size(); ++i) {
      const TrafficCar& car = *traffic->Cars[i];
      ASSERT_GE(car.Lane, 0) << "car " << i << " off the road at " << t;
      const Transform& pose = car.GetTransform();
      // In its lane: on the lane's centre or on the curve of its turn.
      const float off = car.OnTurn
                            ? DistanceToPolyline(pose.Position(), network->Turns()[car.Turn].Path)
                            : DistanceToPolyline(pose.Position(), {network->Lanes()[car.Lane].Start,
                                                                   network->Lanes()[car.Lane].End});
      ASSERT_LT(off, 0.01f) << "car " << i << " left its lane at " << t;
      boxes.push_back(Footprint(pose, {car.Width, 0, car.Length}));
      ASSERT_FALSE(Overlap(boxes.back(), bus)) << "car " << i << " drove into the bus at " << t;
      // Never through a red light: a car entering a signalled junction had amber or green
      // within the time it needed to clear its line.
      if (car.OnTurn && !wasOnTurn[i]) {
        const auto& lane = network->Lanes()[network->Turns()[car.Turn].FromLane];
        const TrafficSignalCycle* cycle = nullptr;
        for (const auto& c : signals->Cycles()) cycle = c.Node() == lane.To ? &c : cycle;
        if (cycle) {
          EXPECT_FALSE(
              cycle->StateFor(lane.Road, signals->CycleTime()) == TrafficLight::Colour::Red &&
              cycle->StateFor(lane.Road, signals->CycleTime() - 4) == TrafficLight::Colour::Red)
              << "car " << i << " ran a red light at " << t;
        }
      }
      wasOnTurn[i] = car.OnTurn;
      travelled += car.Speed * kStep;
      blockedByBus += car.BlockedByBus ? 1 : 0;
      // Stuck: standing 30 s for any reason but the bus (a queue behind it included).
      if (car.Speed > 0.1f) {
        stoppedSince[i] = -1;
      } else if (stoppedSince[i] < 0) {
        stoppedSince[i] = t;
      }
      const bool startedForBus = stoppedSince[i] >= kBusArrives && stoppedSince[i] < kBusLeaves;
      if (stoppedSince[i] >= 0 && !startedForBus && !busThere) {
        ASSERT_LT(t - stoppedSince[i], 30) << describe(i) << " stuck at " << t << "\n"
                                           << traffic->Describe();
      }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        if (Vector3::Distance(boxes[i].Centre, boxes[j].Centre) > 12) continue;
        ASSERT_FALSE(Overlap(boxes[i], boxes[j]))
            << describe(i) << " / " << describe(j) << " at " << t << "\n"
            << traffic->Describe();
      }
    }
  }
  // They did drive: on average more than 4 m/s over the ten minutes, and some queued behind
  // the bus.
  EXPECT_GT(travelled / 600 / static_cast<double>(traffic->Cars.size()), 4.0);
  EXPECT_GT(blockedByBus, 0);
}

// On the town the traffic keeps round the bus: left behind, a car comes back near it, out of
// sight and never on top of it.
TEST_F(TrafficTest, TheTrafficFollowsTheBusRoundTheTown) {
  Build(
      std::make_shared<const RoadNetwork>(
          RoadNetworkLoader::Load(std::string(SB_SOURCE_DIR) + "/data/town/roads.json").Streets()),
      30, 0, 0);
  traffic->KeepWithin = 250;
  auto busAt = [&](const RoadNetwork::Node& node) {
    busBox->GetTransform().SetPosition(node.Position);
  };
  auto farthest = [&] {
    float far = 0;
    for (TrafficCar* car : traffic->Cars) {
      EXPECT_GE(car->Lane, 0);
      far = std::max(far, Vector3::Distance(car->GetTransform().Position(),
                                            busBox->GetTransform().Position()));
    }
    return far;
  };
  // Two corners of the town: south-west and north-east.
  const auto corner = [&](float sign) {
    return *std::max_element(
        network->Nodes().begin(), network->Nodes().end(), [&](const auto& a, const auto& b) {
          return sign * (a.Position.x + a.Position.z) < sign * (b.Position.x + b.Position.z);
        });
  };
  const RoadNetwork::Node from = corner(-1), to = corner(1);
  busAt(from);
  world.Frame(0.02);
  EXPECT_LT(farthest(), 250 * 0.8f + 1);
  for (int i = 0; i < 300; ++i) world.Frame(0.1);
  busAt(to);  // across the town
  ASSERT_GT(Vector3::Distance(from.Position, to.Position), 400);
  for (int i = 0; i < 30; ++i) world.Frame(0.1);
  EXPECT_LT(farthest(), 250);
  const Obb bus = Footprint(busBox->GetTransform(), busBox->Size, busBox->Center);
  for (TrafficCar* car : traffic->Cars) {
    EXPECT_GT(Vector3::Distance(car->GetTransform().Position(), busBox->GetTransform().Position()),
              10)
        << "a car came back on top of the bus";
    EXPECT_FALSE(Overlap(Footprint(car->GetTransform(), {car->Width, 0, car->Length}), bus));
  }
}

// Only the cars near the bus carry a body: those the bus can meet are solid, the rest of the
// town's traffic costs the physics nothing, and a car gets its body back as the bus comes near.
TEST_F(TrafficTest, CarsNearTheBusAreSolidAndTheOthersHaveNoBody) {
  Physics& physics = world.Services().Add<Physics>(std::make_unique<BulletPhysics>());
  Build(40, 0, 0);
  // (the distances below are to the bus object, its box centre is half a metre off it)
  busBox->GetTransform().SetPosition(network->Nodes()[*network->FindNode("J2_2")].Position);
  int solid = 0, bodiless = 0;
  for (int step = 0; step < 300; ++step) {
    world.Frame(0.1);
    for (TrafficCar* car : traffic->Cars) {
      const float d =
          Vector3::Distance(car->GetTransform().Position(), busBox->GetTransform().Position());
      const auto* box = car->Object().GetComponent<BoxCollider>();
      const auto* body = car->Object().GetComponent<Rigidbody>();
      EXPECT_EQ(box->IsActiveAndEnabled(), body->IsActiveAndEnabled());
      if (d < 49) {
        EXPECT_TRUE(box->IsActiveAndEnabled()) << "a car " << d << " m from the bus";
      }
      if (d > 71) {
        EXPECT_FALSE(box->IsActiveAndEnabled()) << "a car " << d << " m away";
      }
      solid += d < 49;
      bodiless += d > 71;
      // What the physics sees: a ray down onto the car meets it only while it is solid.
      if (step % 10 == 0 && (d < 49 || d > 71)) {
        const auto hit =
            physics.Raycast(car->GetTransform().Position() + Vector3{0, 5, 0}, {0, -1, 0}, 10);
        EXPECT_EQ(hit && hit->HitCollider == box, d < 49) << "a car " << d << " m away";
      }
    }
  }
  EXPECT_GT(solid, 100);
  EXPECT_GT(bodiless, 100);
}

// People keep to the pavements, off the carriageway, and stand while the bus is beside them.
TEST_F(TrafficTest, PedestriansWalkThePavementsAndWaitForTheBus) {
  Build(0, 0, 0);
  GameObject& city = world.CreateObject("City");
  PedestrianCrowd& crowd =
      TrafficBuilder::BuildPedestrians(world, city, network, {busBox}, 12, 2.5f);
  busBox->Object().SetActive(false);
  std::vector<Vector3> start;
  for (int i = 0; i < 20; ++i) world.Frame(0.1);
  for (Pedestrian* p : crowd.People) start.push_back(p->GetTransform().Position());
  for (int i = 0; i < 100; ++i) {
    world.Frame(0.1);
    for (std::size_t k = 0; k < crowd.People.size(); ++k) {
      const Vector3 at = crowd.People[k]->GetTransform().Position();
      EXPECT_GT(network->DistanceFromNetwork(at), 0.0f) << "person " << k << " on the road";
      EXPECT_LT(network->DistanceFromNetwork(at), 2.6f) << "person " << k << " off the pavement";
    }
  }
  int walked = 0;
  for (std::size_t k = 0; k < crowd.People.size(); ++k) {
    walked += Vector3::Distance(start[k], crowd.People[k]->GetTransform().Position()) > 3;
  }
  EXPECT_GT(walked, 6);
  // The bus pulls up beside the first person: they stand.
  Pedestrian& first = *crowd.People[0];
  busBox->Object().SetActive(true);
  busBox->GetTransform().SetPosition(first.GetTransform().Position() + Vector3{3, 0, 0});
  world.Frame(0.1);
  const Vector3 stood = first.GetTransform().Position();
  for (int i = 0; i < 20; ++i) world.Frame(0.1);
  EXPECT_EQ(first.Speed, 0);
  EXPECT_EQ(first.GetTransform().Position(), stood);
}

// A network whose roads are all closed to traffic (a test track, a car park) has no streets:
// no car and no person is made, so none stands idle at the origin.
TEST_F(TrafficTest, NoCarsOrPeopleWhereNoRoadIsOpenToTraffic) {
  const RoadNetwork closed = RoadNetworkLoader::Parse(
      R"({"nodes":[{"id":"A","x":0,"z":0,"kind":"end"},{"id":"B","x":0,"z":400,"kind":"end"}],)"
      R"("roads":[{"id":"R","from":"A","to":"B","traffic":false}]})",
      "closed.json");
  ASSERT_FALSE(closed.Empty());
  Build(std::make_shared<const RoadNetwork>(closed.Streets()), 5, 2, 1);
  GameObject& city = world.CreateObject("City");
  const PedestrianCrowd& crowd =
      TrafficBuilder::BuildPedestrians(world, city, network, {busBox}, 12, 2.5f);
  for (int i = 0; i < 10; ++i) world.Frame(0.1);
  EXPECT_TRUE(traffic->Cars.empty());
  EXPECT_TRUE(crowd.People.empty());
  EXPECT_EQ(world.FindObject("TrafficCar1"), nullptr);
  EXPECT_EQ(world.FindObject("Pedestrian1"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Networks, TrafficSoakTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(SoakSeeds())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "Town" : "Fixture") +
                                  "_seed" + std::to_string(std::get<1>(info.param));
                         });

TEST_F(TrafficTest, SwitchedOffAsOneAndBackWithoutCarsUnderTheBus) {
  Build(40, 0, 0);
  for (int i = 0; i < 50; ++i) world.Frame(0.1);
  trafficRoot->SetActive(false);
  for (TrafficCar* car : traffic->Cars) {
    EXPECT_FALSE(car->Object().ActiveInHierarchy());
    EXPECT_FALSE(car->Object().GetComponent<BoxCollider>()->IsActiveAndEnabled());
  }
  // While the traffic is off the bus parks where a car stood.
  TrafficCar& victim = *traffic->Cars[0];
  const Vector3 where = victim.GetTransform().Position();
  const Vector3 stand = where;
  busBox->GetTransform().SetPosition(stand);
  busBox->GetTransform().SetRotation(victim.GetTransform().Rotation());
  for (int i = 0; i < 20; ++i) world.Frame(0.1);
  EXPECT_EQ(victim.GetTransform().Position(), where) << "nothing moves while switched off";
  trafficRoot->SetActive(true);
  world.Frame(0.02);
  const Obb bus = Footprint(busBox->GetTransform(), busBox->Size, busBox->Center);
  for (TrafficCar* car : traffic->Cars) {
    EXPECT_FALSE(Overlap(Footprint(car->GetTransform(), {car->Width, 0, car->Length}), bus));
  }
}

}  // namespace
}  // namespace sb
