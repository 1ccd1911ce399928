#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "play/parents_move.h"
#include "play/school_walk.h"
#include "play_fixture.h"

namespace sb::testing {
namespace {

TEST(PassengerMovePaths, NamesChooseTheirPaths) {
  struct Case {
    const char* Name;
    int Boarding, Alighting;
  };
  for (const Case& c :
       {Case{"Boy1", 0, 0}, Case{"Girl1", 1, 1}, Case{"Boy2", 2, 2}, Case{"Girl2", 3, 3},
        Case{"Boy3", 4, 4}, Case{"Teacher1", 5, -1}, Case{"Teacher2", 6, -1}, Case{"Boy4", 7, 5},
        Case{"boy1", -1, -1}, Case{"", -1, -1}}) {
    EXPECT_EQ(PassengerMove::BoardingPathIndex(c.Name), c.Boarding) << c.Name;
    EXPECT_EQ(PassengerMove::AlightingPathIndex(c.Name), c.Alighting) << c.Name;
  }
}

class Walkers : public PlayWorld {
 protected:
  // A bus with its path lists and a passenger level of the given kind.
  Player& Scene(bool dropLevel) {
    World::BuildScope scope(world);
    Ui();
    PassengerLevelData& level = Make("Level").AddComponent<PassengerLevelData>();
    level.IsDropLevel = dropLevel;
    level.IsPickLevel = !dropLevel;
    Player& p = Bus();
    p.GroundToBusWaypoints.resize(8, nullptr);
    p.BusToGroundWaypoints.resize(6, nullptr);
    return p;
  }
  PassengerMove& Walker(const std::string& name, Vector3 at) {
    PassengerMove& w = Child(name, Make("Stop"), at);
    return w;
  }
  void Walk(PassengerMove& walker) {
    walker.SetEnabled(true);
    Steps(1);
  }
};

// The school cut-scene's children set off one after another from beside the door, walk the
// school's path through the gate and are gone once through the school's door; the group is in
// when the last is. A child without a path just stands there and holds nobody up.
TEST_F(Walkers, SchoolChildrenWalkThroughTheGateIntoSchoolOneAfterAnother) {
  std::vector<SchoolWalk*> kids;
  GameObject* group = nullptr;
  {
    World::BuildScope scope(world);
    GameObject& path = Path("SchoolWalkingPath", {{0, 0, 2}, {0, 0, 4}, {0, 0, 6}, {0, 0, 20}});
    std::vector<Transform*> points;
    for (int i = 0; i < path.ChildCount(); ++i) points.push_back(&path.Child(i)->GetTransform());
    group = &Make("Level1");
    for (int k = 0; k < 3; ++k) {
      auto& walk =
          Make("Kid" + std::to_string(k), group, {1.0f + k, 0, 0}).AddComponent<SchoolWalk>();
      walk.WayPoints = points;
      walk.Delay = 0.7f * static_cast<float>(k);
      kids.push_back(&walk);
    }
    Make("Standing", group, {5, 0, 0}).AddComponent<SchoolWalk>();
  }
  Seconds(1.0);
  EXPECT_GT(kids[0]->GetTransform().Position().z, 0.5f);            // on its way
  EXPECT_EQ(kids[2]->GetTransform().Position(), Vector3(3, 0, 0));  // still waiting its turn
  EXPECT_FALSE(SchoolWalk::AllInside(*group));
  // Through the gate in single file, never beside it.
  float passedGate = -1;
  for (int step = 0; step < 1500 && !SchoolWalk::AllInside(*group); ++step) {
    Steps(1);
    for (SchoolWalk* kid : kids) {
      const Vector3 at = kid->GetTransform().Position();
      if (kid->Object().ActiveSelf() && std::abs(at.z - 4) < 0.2f) {
        EXPECT_LT(std::abs(at.x), 0.6f) << kid->Object().Name() << " beside the gate";
        passedGate = std::max(passedGate, at.z);
      }
    }
  }
  EXPECT_GT(passedGate, 0.0f);
  ASSERT_TRUE(SchoolWalk::AllInside(*group));
  for (SchoolWalk* kid : kids) {
    EXPECT_TRUE(kid->Inside());
    EXPECT_FALSE(kid->Object().ActiveSelf()) << "gone inside";
    EXPECT_NEAR(kid->GetTransform().Position().z, 20, 1.1f);
  }
  EXPECT_EQ(world.FindObject("Standing")->GetTransform().Position(), Vector3(5, 0, 0));
}

TEST_F(Walkers, AWaypointWithinReachIsPassedWithoutWalkingToIt) {
  Player& bus = Scene(false);
  bus.GroundToBusWaypoints[0] = &Path("Path", {{0, 0, 0.5f}, {0, 0, 10}});
  PassengerMove& walker = Walker("Boy1", {});
  Steps(1);
  Walk(walker);
  EXPECT_EQ(walker.curWaypoint, 1);
  EXPECT_EQ(walker.GetTransform().Position(), Vector3::Zero());
  Steps(1);
  EXPECT_GT(walker.GetTransform().Position().z, 0.05f);
  EXPECT_NEAR(walker.velocity.Magnitude(), walker.speed, 1e-4);
}

TEST_F(Walkers, TeachersHaveNoWayOffTheBus) {
  Player& bus = Scene(true);
  for (int i = 0; i < 6; ++i) {
    bus.BusToGroundWaypoints[static_cast<std::size_t>(i)] = &Path("Off", {{0, 0, 30}});
  }
  PassengerMove& teacher = Walker("Teacher1", {});
  PassengerMove& boy = Walker("Boy4", {});
  GameObject& teacherObject = teacher.Object();
  const Vector3 teacherStart = teacherObject.GetTransform().Position();
  Steps(1);
  teacher.SetEnabled(true);
  boy.SetEnabled(true);
  Steps(1);
  // With no path the teacher ends her walk where she stands: her walker is gone at once
  // (a teacher given a path would still be walking it).
  EXPECT_EQ(teacherObject.GetComponent<PassengerMove>(), nullptr);
  EXPECT_EQ(teacherObject.GetTransform().Position(), teacherStart);
  EXPECT_EQ(boy.wayPointsObject, bus.BusToGroundWaypoints[5]);
  ASSERT_NE(boy.Object().GetComponent<Rigidbody>(), nullptr);
  EXPECT_FALSE(boy.Object().GetComponent<Rigidbody>()->UseGravity);
}

TEST_F(Walkers, AnAlightingChildLeavesAtTheEndWithOrWithoutABus) {
  Player& bus = Scene(true);
  bus.BusToGroundWaypoints[0] = &Path("Off", {{0, 0, 0.5f}});
  bus.NumberOfKidsToDropPerStop = 2;
  PassengerMove& first = Walker("Boy1", {});
  first.IsGoingToDrop = true;
  Steps(1);
  Walk(first);
  Steps(1);
  EXPECT_FALSE(first.Object().ActiveSelf());
  EXPECT_EQ(bus.NumberOfKidsDropedPerStop, 1);

  // Without a bus there is nobody to count for, but the child still leaves.
  world.Destroy(bus.Object());
  Steps(1);
  ASSERT_EQ(Player::Instance(world), nullptr);
  PassengerMove& second = Walker("Girl1", {});
  second.IsGoingToDrop = true;
  Steps(1);
  Walk(second);
  Steps(1);
  EXPECT_FALSE(second.Object().ActiveSelf());
}

TEST_F(Walkers, AParentGreetsSaysGoodbyeAndWalksHomeAfterTheChildSits) {
  Player& bus = Scene(false);
  bus.GroundToBusWaypoints[0] = &Path("On", {{0, 0, 0.5f}});
  bus.NumberOfKidsToPickPerStop = 2;  // another child is still to come: the stop goes on
  GameObject& mum = Make("Mum", nullptr, {3, 0, 0});
  auto& greeting = mum.AddComponent<Animator>();
  auto& voice = mum.AddComponent<AudioSource>(std::make_shared<AudioClip>("bye", 1.0));
  ParentsMove& parent = mum.AddComponent<ParentsMove>();
  parent.speed = 10;
  parent.SetEnabled(false);
  GameObject& home = Path("Home", {{3, 0, 6}});
  parent.wayPoints = {&home.Child(0)->GetTransform()};
  PassengerMove& child = Walker("Boy1", {0, 0, 0.8f});
  child.HasMomOrDad = true;
  child.MomOrDad = &parent;
  GameObject& childObject = child.Object();
  Steps(1);

  Walk(child);
  EXPECT_TRUE(parent.IsEnabled());
  Steps(1);
  EXPECT_TRUE(greeting.GetBool("HighFive"));
  EXPECT_EQ(childObject.GetComponent<PassengerMove>(), nullptr) << "seated";
  const double seatedAt = world.GetTime().GameTime();
  EXPECT_EQ(bus.NumberOfKidsPickedPerStop, 1);
  EXPECT_TRUE(bus.Doors->GetComponent<Animator>()->GetBool("DoorOpen") == false);

  Seconds(1.8);
  EXPECT_FALSE(voice.IsPlaying());
  Seconds(0.3);
  EXPECT_TRUE(voice.IsPlaying());
  while (!greeting.GetBool("Walk") && world.GetTime().GameTime() < seatedAt + 3) Steps(1);
  EXPECT_NEAR(world.GetTime().GameTime() - seatedAt, 2.5, 0.05);
  Seconds(1);
  EXPECT_EQ(world.FindObject("Mum", true), nullptr) << "removed at the end of the way home";
}

}  // namespace
}  // namespace sb::testing
