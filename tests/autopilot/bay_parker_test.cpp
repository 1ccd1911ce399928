// The bay parker's approaches: for bays facing every way, entered forwards or backwards from an
// aisle driven either way (or from the road along the bay), the plan lines the bus up on the
// bay's axis with a straight run-up, turns no tighter than the bus can, keeps the swing out of
// the row of bays, and, driven on a simple model of the bus by the parker's own commands, ends
// with all four sensors over their marks on the first try.
#include "app/autopilot/bay_parker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "platform/minimap/road_network.h"

namespace sb {
namespace {

using Approach = BayParker::Approach;

constexpr float kDegrees = 180 / std::numbers::pi_v<float>;

Vector3 Facing(float heading) {
  return {std::sin(heading / kDegrees), 0, std::cos(heading / kDegrees)};
}

Vector3 RightOf(Vector3 f) {
  return {f.z, 0, -f.x};
}

float Dot(Vector3 a, Vector3 b) {
  return a.x * b.x + a.z * b.z;
}

float Length(Vector3 v) {
  return std::sqrt(Dot(v, v));
}

struct Case {
  std::string Name;
  float BayHeading;  // degrees, the way the parked bus faces
  bool Reverse;      // backed in
  // Metres from the bay's centre to the aisle lane, towards its mouth (0: none), or for a lane
  // along the bay, beside its axis.
  float AisleOffset;
  float AisleSide;  // +1 or −1: the bus drives along the bay's right or left across the mouth
  bool InLine;      // the lane runs along the bay's axis
  Approach Expected;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.Name;
}

// The bay at (20, 30) facing `BayHeading`; the aisle as the town's car parks have it.
struct Fixture {
  BayParker::Pose Bay;
  std::optional<BayParker::Aisle> Aisle;
};

Fixture Make(const Case& c) {
  Fixture f;
  f.Bay = {{20, 0, 30}, Facing(c.BayHeading)};
  const Vector3 forward = f.Bay.Forward;
  const Vector3 in = c.Reverse ? forward * -1.0f : forward;
  if (c.InLine) {
    f.Aisle = BayParker::Aisle{
        f.Bay.Position - forward * 30.0f + RightOf(forward) * (c.AisleOffset * c.AisleSide),
        forward};
  } else if (c.AisleOffset > 0) {
    f.Aisle = BayParker::Aisle{f.Bay.Position - in * c.AisleOffset, RightOf(forward) * c.AisleSide};
  }
  return f;
}

const Case kCases[] = {
    {"ForwardsFromTheLeft", 270, false, 11.75f, 1, false, Approach::PullPastAndSwing},
    {"ForwardsFromTheRight", 270, false, 11.75f, -1, false, Approach::PullPastAndSwing},
    {"ForwardsFacingNorth", 0, false, 13.5f, 1, false, Approach::PullPastAndSwing},
    {"ForwardsOnTheFarLane", 90, false, 15.25f, -1, false, Approach::PullPastAndSwing},
    {"ForwardsSlanted", 45, false, 12, 1, false, Approach::PullPastAndSwing},
    {"BackwardsFromTheLeft", 270, true, 15.25f, 1, false, Approach::SwingOutBackIn},
    {"BackwardsFromTheRight", 90, true, 11.75f, -1, false, Approach::SwingOutBackIn},
    {"BackwardsFacingSouth", 180, true, 13.5f, 1, false, Approach::SwingOutBackIn},
    {"KerbsideForwards", 0, false, 0, 1, true, Approach::Straight},
    {"KerbsideBackwards", 90, true, 0, 1, true, Approach::PullPastBackIn},
    {"NoAisleKnown", 200, false, 0, 1, false, Approach::Straight},
};

// Where the bus's four sensors (and the bay's marks) are, around a pose's origin.
std::vector<Vector3> Corners(Vector3 origin, Vector3 forward, float ahead, float behind,
                             float side) {
  const Vector3 right = RightOf(forward);
  return {origin + forward * ahead - right * side, origin + forward * ahead + right * side,
          origin - forward * behind - right * side, origin - forward * behind + right * side};
}

class BayParkerPlan : public ::testing::TestWithParam<Case> {};

TEST_P(BayParkerPlan, LinesUpOnTheAxisWithARunUpAndKeepsClearOfTheRow) {
  const Case& c = GetParam();
  const Fixture f = Make(c);
  const BayParker::Plan plan = BayParker::PlanFor(f.Bay, c.Reverse, f.Aisle);
  ASSERT_EQ(plan.Kind, c.Expected);
  ASSERT_FALSE(plan.Legs.empty());

  const Vector3 forward = f.Bay.Forward;
  const Vector3 centre = f.Bay.Position;
  // The route brings the bus to the first leg's start, facing along the aisle or the bay.
  const Vector3 entryRear = plan.Entry.Position - plan.Entry.Forward * BayParker::kRearAxle;
  EXPECT_LT(Length(entryRear - plan.Legs.front().Points.front()), 0.01f);
  const Vector3 entryFacing = c.InLine || !f.Aisle ? forward : f.Aisle->Direction;
  EXPECT_GT(Dot(plan.Entry.Forward, entryFacing), 0.999f);
  for (std::size_t i = 1; i < plan.Legs.size(); ++i) {
    EXPECT_LT(Length(plan.Legs[i - 1].Points.back() - plan.Legs[i].Points.front()), 0.01f)
        << "leg " << i << " starts where the one before ends";
    EXPECT_NE(plan.Legs[i - 1].Reverse, plan.Legs[i].Reverse) << "each leg changes direction";
  }

  // The last leg ends straight along the axis, the right way, at the parked rear axle (a lane
  // beside the axis leads onto it first).
  const BayParker::Leg& bay = plan.Legs.back();
  EXPECT_EQ(bay.Reverse, c.Reverse);
  ASSERT_GE(bay.Points.size(), 2u);
  const Vector3 runUp = bay.Points[bay.Points.size() - 2];
  for (Vector3 p : {runUp, bay.Points.back()}) {
    EXPECT_NEAR(Dot(p - centre, RightOf(forward)), 0, 0.01f);
  }
  EXPECT_LT(Length(bay.Points.back() - (centre - forward * BayParker::kRearAxle)), 0.01f);
  const Vector3 travel = bay.Points.back() - runUp;
  EXPECT_GT(Dot(travel, forward) * (c.Reverse ? -1.0f : 1.0f), 0);
  // The end of the bus that leads goes at least a run-up straight before it reaches the mouth.
  const float leading = c.Reverse ? BayParker::kRearReach - BayParker::kRearAxle
                                  : BayParker::kRearAxle + BayParker::kFrontReach;
  // (The parked rear axle is kRearAxle from the bay's centre, towards its mouth when backed in.)
  const float mouthToParked = 6 + leading + (c.Reverse ? 1.0f : -1.0f) * BayParker::kRearAxle;
  EXPECT_GE(Length(travel) - mouthToParked + 0.01f, BayParker::kRunUp);

  // The manoeuvre: no tighter than the bus turns, and the body never crosses the mouth of the
  // row of bays (where the neighbours stand).
  const Vector3 in = c.Reverse ? forward * -1.0f : forward;
  for (std::size_t l = 0; l < plan.Legs.size(); ++l) {
    const auto& pts = plan.Legs[l].Points;
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
      const Vector3 a = pts[i - 1], b = pts[i], d = pts[i + 1];
      const float cross = std::fabs((b.x - a.x) * (d.z - a.z) - (b.z - a.z) * (d.x - a.x));
      if (cross < 1e-4f) continue;
      const float radius = Length(b - a) * Length(d - b) * Length(d - a) / (2 * cross);
      EXPECT_GE(radius, BayParker::kTurnRadius * 0.99f) << "leg " << l << " point " << i;
    }
    if (l + 1 == plan.Legs.size()) continue;
    for (std::size_t i = 1; i < pts.size(); ++i) {
      Vector3 heading = pts[i] - pts[i - 1];
      heading = heading * ((plan.Legs[l].Reverse ? -1.0f : 1.0f) / Length(heading));
      const Vector3 origin = pts[i] + heading * BayParker::kRearAxle;
      for (Vector3 corner :
           Corners(origin, heading, BayParker::kFrontReach, BayParker::kRearReach, 1.25f)) {
        EXPECT_LT(Dot(corner - centre, in), -6.0f) << "leg " << l << " point " << i;
      }
    }
  }
}

// The bus as a bicycle about its rear axle, its wheels turning at a finite rate, driven by the
// parker from `rear` facing `heading` (radians from north); parked as the game parks it, when
// every sensor is over its mark. How many times it changed direction.
struct Drive {
  bool Parked = false;
  int Changes = 0;
};
Drive DriveToMarks(BayParker& parker, const BayParker::Pose& bay, Vector3 rear, float heading) {
  const auto marks = Corners(bay.Position, bay.Forward, 5.5f, 5.5f, 1.2f);
  float wheel = 0, speed = 0;
  constexpr float dt = 0.02f;
  bool parked = false;
  int changes = 0;
  bool reversing = false;
  for (int step = 0; step < 90 * 50 && !parked; ++step) {
    const Vector3 facing{std::sin(heading), 0, std::cos(heading)};
    BayParker::Vehicle v;
    v.Position = rear + facing * BayParker::kRearAxle;
    v.Forward = facing;
    v.Speed = speed;
    v.Lock = 34;
    v.WheelAngle = wheel;
    int found = 0;
    const auto sensors = Corners(v.Position, facing, 5.5f, 5.5f, 1.2f);
    for (std::size_t k = 0; k < 4; ++k) {
      const Vector3 d = sensors[k] - marks[k];
      found += std::fabs(d.x) < 0.3f && std::fabs(d.z) < 0.3f;
    }
    v.MarksFound = found;
    parked = found == 4;
    const BayParker::Command cmd = parker.Step(v, step * dt);
    if (cmd.Reverse != reversing && cmd.Speed > 0) {
      ++changes;
      reversing = cmd.Reverse;
    }
    const float wanted = cmd.Steer * v.Lock;
    wheel += std::clamp(wanted - wheel, -90 * dt, 90 * dt);
    const float target = cmd.Reverse ? -cmd.Speed : cmd.Speed;
    speed += std::clamp(target - speed, -2.5f * dt, 1.5f * dt);
    rear = rear + facing * (speed * dt);
    heading += speed * dt * std::tan(wheel / kDegrees) / BayParker::kWheelbase;
  }
  return {parked, changes};
}

TEST_P(BayParkerPlan, DrivenByItsCommandsTheBusEndsOnItsMarks) {
  const Case& c = GetParam();
  const Fixture f = Make(c);
  BayParker parker;
  parker.Start(BayParker::PlanFor(f.Bay, c.Reverse, f.Aisle));
  const Vector3 start = parker.Current().Entry.Forward;
  const Drive drive =
      DriveToMarks(parker, f.Bay, parker.Current().Entry.Position - start * BayParker::kRearAxle,
                   std::atan2(start.x, start.z));
  EXPECT_TRUE(drive.Parked) << parker.Status();
  EXPECT_EQ(parker.Status().substr(parker.Status().size() - 5), "try 1");
  // Only the changes of direction the plan has (from standing in drive).
  int planned = 0;
  bool was = false;
  for (const BayParker::Leg& leg : parker.Current().Legs) {
    planned += leg.Reverse != was;
    was = leg.Reverse;
  }
  EXPECT_EQ(drive.Changes, planned);
}

// Gone into the bay askew and off its axis (a kerb, a car in the aisle), the bus backs out
// onto the axis, lines up and parks at the next try.
TEST_P(BayParkerPlan, AMissedBayIsTriedAgainLinedUp) {
  const Case& c = GetParam();
  const Fixture f = Make(c);
  // On the way in, the manoeuvre done.
  BayParker::Plan plan = BayParker::PlanFor(f.Bay, c.Reverse, f.Aisle);
  plan.Legs.erase(plan.Legs.begin(), plan.Legs.end() - 1);
  BayParker parker;
  parker.Start(plan);
  // Over the bay's mouth, 1.2 m beside its axis and turned 18 degrees across it.
  const float across = (c.Reverse ? 180.0f : 0.0f) + 18;
  const float heading = std::atan2(f.Bay.Forward.x, f.Bay.Forward.z) + across / kDegrees;
  const Vector3 parked = f.Bay.Position - f.Bay.Forward * BayParker::kRearAxle;
  const Vector3 in = c.Reverse ? f.Bay.Forward * -1.0f : f.Bay.Forward;
  const Vector3 rear = parked - in * 4.0f + RightOf(f.Bay.Forward) * 1.2f;
  const Drive drive = DriveToMarks(parker, f.Bay, rear, heading);
  EXPECT_TRUE(drive.Parked) << parker.Status();
  EXPECT_EQ(parker.Status().substr(parker.Status().size() - 5), "try 2") << parker.Status();
}

INSTANTIATE_TEST_SUITE_P(Bays, BayParkerPlan, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.Name; });

// The aisle comes from the road network: the lane past the bay's mouth, driven the way that
// leads from the bus to the bay, on the bus's own side of the road.
TEST(BayParkerAisle, IsTheLaneAcrossTheMouthDrivenTowardsTheBay) {
  using Node = RoadNetwork::Node;
  const RoadNetwork net(3.5f,
                        {Node{"S", {0, 0, -60}, RoadNetwork::NodeKind::End, false},
                         Node{"N", {0, 0, 60}, RoadNetwork::NodeKind::End, false}},
                        {RoadNetwork::Road{"R", 0, 1, 1, 15, false}});
  struct Ask {
    BayParker::Pose Bay;
    bool Reverse;
    Vector3 From;
    std::optional<Vector3> Point;  // on the lane expected; nothing: no aisle
    Vector3 Direction;
  };
  const Ask asks[] = {
      {{{13.5f, 0, 0}, Facing(90)}, false, {0, 0, -80}, Vector3{1.75f, 0, 0}, {0, 0, 1}},
      {{{13.5f, 0, 0}, Facing(90)}, false, {0, 0, 80}, Vector3{-1.75f, 0, 0}, {0, 0, -1}},
      {{{-13.5f, 0, 10}, Facing(90)}, true, {0, 0, 80}, Vector3{-1.75f, 0, 10}, {0, 0, -1}},
      {{{1.75f, 0, 20}, Facing(0)}, false, {0, 0, -80}, Vector3{1.75f, 0, 20}, {0, 0, 1}},
      {{{60, 0, 0}, Facing(90)}, false, {0, 0, -80}, std::nullopt, {}},
  };
  for (const Ask& a : asks) {
    const auto aisle = BayParker::FindAisle(net, a.Bay, a.Reverse, a.From);
    ASSERT_EQ(aisle.has_value(), a.Point.has_value()) << a.Bay.Position.x;
    if (!aisle) continue;
    EXPECT_GT(Dot(aisle->Direction, a.Direction), 0.999f) << a.Bay.Position.x;
    // Any point of the lane's line will do; it must be the bus's lane.
    EXPECT_NEAR(Dot(aisle->Point - *a.Point, RightOf(a.Direction)), 0, 0.01f) << a.Bay.Position.x;
  }
}

}  // namespace
}  // namespace sb
