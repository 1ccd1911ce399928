#include "app/autopilot/path_tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sb {
namespace {

constexpr float kCruise = 9;

// A bus heading north (+Z) at the origin, its centre half a wheelbase ahead of the rear axle.
PathTracker::Vehicle BusAt(Vector3 at, float speed) {
  PathTracker::Vehicle v;
  v.Position = at;
  v.Forward = {0, 0, 1};
  v.Speed = speed;
  v.Lock = 33;
  v.Wheelbase = 6.2f;
  return v;
}

struct Case {
  std::string Name;
  std::vector<Vector3> Path;
  Vector3 BusAt;   // where the bus is, heading north at cruise
  int SteerSign;   // −1 left, 0 straight on, 1 right
  float MaxSpeed;  // the speed asked for may be at most this
  bool TurnsRound;
};

TEST(PathTracker, SteersAndSlowsForWhatIsAhead) {
  const std::vector<Case> cases{
      {"straight", {{0, 0, 0}, {0, 0, 200}}, {0, 0, 10}, 0, kCruise, false},
      // A gentle bend to the right, just ahead.
      {"gentle bend",
       {{0, 0, 0}, {0, 0, 40}, {10, 0, 80}, {30, 0, 115}},
       {0, 0, 36},
       1,
       kCruise,
       false},
      // A left turn at a junction just ahead: slowed for it.
      {"junction turn", {{0, 0, 0}, {0, 0, 40}, {-30, 0, 40}}, {0, 0, 34}, -1, 6.5f, false},
      // A dead end just ahead: the path comes back 3.5 m to the left.
      {"u-turn",
       {{0, 0, 0}, {0, 0, 40}, {-1.75f, 0, 42}, {-3.5f, 0, 40}, {-3.5f, 0, 0}},
       {0, 0, 36},
       -1,
       6.5f,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PathTracker tracker;
    tracker.SetPath(c.Path, kCruise, 10);
    // Drive to the bus's place so the tracker's progress is there.
    PathTracker::Command command;
    for (float z = 3; z <= c.BusAt.z; z += 1) {
      command = tracker.Track(BusAt({c.BusAt.x, 0, z}, kCruise));
    }
    if (c.SteerSign == 0) {
      EXPECT_NEAR(command.Steer, 0, 0.01f);
    } else {
      EXPECT_EQ(command.Steer > 0.01f    ? 1
                : command.Steer < -0.01f ? -1
                                         : 0,
                c.SteerSign)
          << "steer " << command.Steer << " speed " << command.Speed << " off " << command.OffPath
          << " left " << command.Remaining;
    }
    EXPECT_LE(command.Speed, c.MaxSpeed);
    EXPECT_GT(command.Speed, 1.0f) << "it still drives on";
    EXPECT_EQ(command.ToTurnAround >= 0, c.TurnsRound);
    if (c.TurnsRound) {
      EXPECT_TRUE(command.TurnLeft);
      EXPECT_LT(command.TurnHeading.z, -0.9f) << "the way back is south";
    }
  }
}

TEST(PathTracker, ACornerTighterThanTheTurningCircleIsDrivenAsThatCircle) {
  // A right-angle corner with a 4 m curve, for a bus that needs 10 m.
  std::vector<Vector3> corner{{0, 0, 0}, {0, 0, 30}};
  for (int k = 1; k < 6; ++k) {
    const float a = 1.5708f * static_cast<float>(k) / 6;
    corner.push_back({4 - 4 * std::cos(a), 0, 30 + 4 * std::sin(a)});
  }
  corner.push_back({4, 0, 34});
  corner.push_back({40, 0, 34});
  const std::vector<Vector3> fitted = PathTracker::FitCorners(corner, 10);
  // It meets the same straights: it leaves the first 10 m before the corner point (0, 34)
  // and joins the second 10 m after it.
  auto nearest = [&](Vector3 p) {
    float best = 1e9f;
    for (Vector3 q : fitted) best = std::min(best, std::hypot(q.x - p.x, q.z - p.z));
    return best;
  };
  EXPECT_LT(nearest({0, 0, 24}), 0.05f);
  EXPECT_LT(nearest({10, 0, 34}), 0.05f);
  EXPECT_LT(nearest({10 - 10 * std::cos(0.785f), 0, 24 + 10 * std::sin(0.785f)}), 0.3f)
      << "on the circle between";
  // A corner the bus can take is left alone.
  EXPECT_EQ(PathTracker::FitCorners(corner, 3).size(), corner.size());
}

TEST(PathTracker, LightsHoldTheBusAtTheStopLine) {
  using Colour = TrafficLight::Colour;
  struct Light {
    const char* Name;
    Colour State;
    float ToLine;
    float Speed;
    bool Stops;
  };
  for (const Light& l : {Light{"red far off", Colour::Red, 40, 9, true},
                         Light{"red at the line", Colour::Red, 0.4f, 0, true},
                         Light{"amber with room to stop", Colour::Amber, 30, 9, true},
                         Light{"amber too close to stop", Colour::Amber, 5, 9, false},
                         Light{"green", Colour::Green, 10, 9, false},
                         Light{"red behind the nose", Colour::Red, -2, 3, false}}) {
    SCOPED_TRACE(l.Name);
    const float limit = PathTracker::SignalSpeed(l.State, l.ToLine, l.Speed);
    EXPECT_EQ(limit >= 0, l.Stops);
    if (l.Stops) {
      // A speed it can brake from comfortably before the line, and nothing at the line.
      EXPECT_LE(limit * limit, 2 * PathTracker::kBraking * l.ToLine + 0.01f);
    }
  }
  EXPECT_EQ(PathTracker::SignalSpeed(Colour::Red, 0.4f, 0), 0.0f);
}

}  // namespace
}  // namespace sb
