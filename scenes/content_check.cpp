#include "scenes/content_check.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "scenes/play_content.h"

namespace sb {
namespace {

using Level = LevelDataFile::Level;

constexpr float kPi = 3.14159265f;
// The bus's footprint about its origin: 2.5 m wide, 11.5 m long, its middle 0.5 m ahead.
constexpr float kBusHalfWidth = 1.25f;
constexpr float kBusHalfLength = 5.75f;
constexpr float kBusCentreAhead = 0.5f;
// How far off a lane centre a checkpoint may stand and still be on the road, and how far from
// the nearest lane a destination may be (a bay beside a car park's aisle).
constexpr float kOnRoad = 0.5f;
constexpr float kDestinationReach = 22;
constexpr float kDeckTolerance = 1;
// A good drive: 30 km/h through the town, 18 km/h in and round the car park (both along the
// route over the road network), and the time a stop, the school or the bay takes; the level's
// time must leave a quarter more than that.
constexpr float kTownSpeed = 30 / 3.6f;
constexpr float kCarParkSpeed = 18 / 3.6f;
constexpr float kStopSeconds = 20;
constexpr float kSchoolSeconds = 12;
constexpr float kParkSeconds = 30;
constexpr float kMargin = 1.25f;

struct Footprint {
  float X, Z, Heading, HalfWidth, HalfDepth;
};

std::array<float, 2> Axis(float heading, bool forward) {
  const float h = heading * kPi / 180;
  return forward ? std::array{std::sin(h), std::cos(h)} : std::array{std::cos(h), -std::sin(h)};
}

float Extent(const Footprint& f, std::array<float, 2> axis) {
  const auto fwd = Axis(f.Heading, true);
  const auto right = Axis(f.Heading, false);
  return f.HalfDepth * std::abs(fwd[0] * axis[0] + fwd[1] * axis[1]) +
         f.HalfWidth * std::abs(right[0] * axis[0] + right[1] * axis[1]);
}

// Two rotated rectangles on the ground overlap unless one of their four axes separates them.
bool Overlap(const Footprint& a, const Footprint& b) {
  for (const Footprint* f : {&a, &b}) {
    for (bool forward : {true, false}) {
      const auto axis = Axis(f->Heading, forward);
      const float d = std::abs((b.X - a.X) * axis[0] + (b.Z - a.Z) * axis[1]);
      if (d > Extent(a, axis) + Extent(b, axis)) return false;
    }
  }
  return true;
}

Footprint BusAt(const ContentPose& p) {
  const auto fwd = Axis(p.Heading, true);
  return {p.Position.x + fwd[0] * kBusCentreAhead, p.Position.z + fwd[1] * kBusCentreAhead,
          p.Heading, kBusHalfWidth, kBusHalfLength};
}

bool Solid(const std::string& kind) {
  return ContentObjectList::IsBuilding(kind) || kind == "pillar" || kind == "wall" ||
         kind == "tree" || kind == "tree_pine" || kind == "lamp" || kind == "fence" ||
         kind == "hedge";
}

// The footprint of an object's collider, as the builder gives it.
Footprint FootprintOf(const ContentObject& o, Vector3 at) {
  const std::string& k = o.Kind;
  if (k == "tree" || k == "tree_pine" || k == "lamp") return {at.x, at.z, 0, 0.2f, 0.2f};
  if (k == "fence" || k == "hedge") {
    return {at.x, at.z, o.Pose.Heading, k == "hedge" ? 0.5f : 0.1f, o.Length / 2};
  }
  return {at.x, at.z, o.Pose.Heading, o.Size.x / 2, o.Size.z / 2};
}

float HeightOf(const ContentObject& o) {
  if (o.Kind == "fence" || o.Kind == "hedge") return 1.2f;
  if (o.Kind == "tree" || o.Kind == "tree_pine" || o.Kind == "lamp") return 5;
  return o.Size.y;
}

// The first solid object the bus would stand in: its kind, or nothing.
std::optional<std::string> Inside(const std::vector<ContentObject>& objects, Vector3 offset,
                                  const ContentPose& pose) {
  const Footprint bus = BusAt(pose);
  for (const auto& o : objects) {
    if (!Solid(o.Kind)) continue;
    const Vector3 at = o.Pose.Position + offset;
    // Walls and pillars stand about their centre; buildings on the ground.
    const bool centred = o.Kind == "pillar" || o.Kind == "wall";
    const float bottom = centred ? at.y - o.Size.y / 2 : at.y;
    if (pose.Position.y + offset.y + 3 < bottom ||
        pose.Position.y + offset.y > bottom + HeightOf(o)) {
      continue;
    }
    if (Overlap(bus, FootprintOf(o, at))) return o.Kind;
  }
  return std::nullopt;
}

class Checker {
 public:
  Checker(const PlayContent& c, Level& level, std::string where)
      : c_(c), level_(level), where_(std::move(where)) {}

  // Records the first fault only: it is the one the author meets first.
  void Fail(const std::string& field, const std::string& what) {
    if (level_.Error.empty()) {
      level_.Error =
          c_.Levels.FileName + ": " + where_ + " \"" + level_.Title + "\"." + field + ": " + what;
    }
  }

  void StartInTown() {
    if (!c_.HasRoads || !c_.HasTown) {
      Fail("start", "the town or its roads could not be read");
      return;
    }
    if (const auto kind = Inside(c_.Town.Objects, {}, level_.Start)) {
      Fail("start", "inside a building or in a solid object (" + *kind + ")");
    } else if (c_.Roads->DistanceFromNetwork(level_.Start.Position) > kOnRoad) {
      Fail("start", "off the road network");
    }
  }

  // A drive from `from` to `to` over the roads, as the minimap would show it.
  void Reachable(Vector3 from, const ContentPose& to, const std::string& field) {
    const auto near = c_.Roads->NearestLanePoint(to.Position);
    const auto route = c_.Roads->FindRoute(from, to.Position);
    if (!route.Found || near.Distance > kDestinationReach) {
      Fail(field, "unreachable over the road network");
    }
    metres_ += route.Length + near.Distance;
  }

  // The level's time against a good drive of its routes.
  void Margin(float speed, float extraSeconds) {
    const float good = metres_ / speed + extraSeconds;
    level_.GoodDriveSeconds = static_cast<int>(std::ceil(good));
    const int needed = static_cast<int>(std::ceil(good * kMargin));
    if (level_.Time < needed) {
      Fail("time", std::to_string(level_.Time) + " s leaves a good driver (about " +
                       std::to_string(level_.GoodDriveSeconds) +
                       " s) less than a quarter more; give at least " + std::to_string(needed));
    }
  }

  void OnRoad(const ContentPose& p, const std::string& field) {
    if (c_.Roads->DistanceFromNetwork(p.Position) > kOnRoad) Fail(field, "off the road network");
  }

  void Passenger(const TownFile& town) {
    StartInTown();
    if (!level_.Error.empty()) return;
    Vector3 from = level_.Start.Position;
    for (std::size_t i = 0; i < level_.Stops.size(); ++i) {
      const std::string field = "stops[" + std::to_string(i) + "]";
      if (Inside(town.Objects, {}, level_.Stops[i].Pose)) Fail(field, "inside a building");
      Reachable(from, level_.Stops[i].Pose, field);
      from = level_.Stops[i].Pose.Position;
    }
    const bool school = level_.PickUp && level_.School;
    if (school) Reachable(from, town.SchoolStop, "school");
    Margin(kTownSpeed,
           kStopSeconds * static_cast<float>(level_.Stops.size()) + (school ? kSchoolSeconds : 0));
  }

  void Parking() {
    StartInTown();
    if (!level_.Error.empty()) return;
    Vector3 from = level_.Start.Position;
    for (std::size_t i = 0; i < level_.CheckPoints.size(); ++i) {
      const std::string field = "checkpoints[" + std::to_string(i) + "]";
      OnRoad(level_.CheckPoints[i], field);
      Reachable(from, level_.CheckPoints[i], field);
      from = level_.CheckPoints[i].Position;
    }
    if (Inside(c_.Town.Objects, {}, level_.ParkingBay.Pose)) Fail("bay", "inside a building");
    Reachable(from, level_.ParkingBay.Pose, "bay");
    Margin(kTownSpeed, kParkSeconds);
  }

  // The car park's aisles, ramps and apron are on the road network too (closed to traffic), in
  // world coordinates; a level's poses are in the car park's, and each must also stand on the
  // apron, a deck or a ramp at its height.
  void Multistorey() {
    if (!c_.HasCarPark || !c_.HasRoads) {
      Fail("start", "the car park or its roads could not be read");
      return;
    }
    const auto& mp = c_.CarPark;
    if (const auto kind = Inside(mp.Objects, {}, level_.Start)) {
      Fail("start", "inside a building or in a solid object (" + *kind + ")");
    }
    OnDeck(level_.Start, "start");
    if (c_.Roads->DistanceFromNetwork(InWorld(level_.Start)) > kOnRoad) {
      Fail("start", "off the road network");
    }
    if (!level_.Error.empty()) return;
    Vector3 from = InWorld(level_.Start);
    for (std::size_t i = 0; i < level_.CheckPoints.size(); ++i) {
      const std::string field = "checkpoints[" + std::to_string(i) + "]";
      const ContentPose& p = level_.CheckPoints[i];
      OnDeck(p, field);
      if (c_.Roads->DistanceFromNetwork(InWorld(p)) > kOnRoad) Fail(field, "off the road network");
      Reachable(from, InWorldPose(p), field);
      from = InWorld(p);
    }
    OnDeck(level_.ParkingBay.Pose, "bay");
    if (Inside(mp.Objects, {}, level_.ParkingBay.Pose)) Fail("bay", "inside a wall or pillar");
    Reachable(from, InWorldPose(level_.ParkingBay.Pose), "bay");
    Margin(kCarParkSpeed, kParkSeconds);
  }

 private:
  void OnDeck(const ContentPose& p, const std::string& field) {
    for (const auto& area : c_.CarPark.Drivable) {
      const float h = area.HeightAt(p.Position.x, p.Position.z);
      if (h >= 0 && std::abs(h - p.Position.y) <= kDeckTolerance) return;
    }
    Fail(field, "off the car park's apron, decks and ramps (unreachable)");
  }

  Vector3 InWorld(const ContentPose& p) const { return p.Position + c_.CarPark.Origin; }
  ContentPose InWorldPose(ContentPose p) const {
    p.Position = InWorld(p);
    return p;
  }

  const PlayContent& c_;
  Level& level_;
  std::string where_;
  float metres_ = 0;
};

}  // namespace

void ContentCheck::Run(PlayContent& c) {
  auto each = [&](std::vector<Level>& levels, const char* key, auto check) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
      if (levels[i].Broken()) continue;
      Checker checker(c, levels[i], std::string(key) + "[" + std::to_string(i) + "]");
      check(checker);
    }
  };
  each(c.Levels.Passenger, "passenger", [&](Checker& k) { k.Passenger(c.Town); });
  each(c.Levels.Parking, "parking", [&](Checker& k) { k.Parking(); });
  each(c.Levels.Multistorey, "multistorey", [&](Checker& k) { k.Multistorey(); });
}

}  // namespace sb
