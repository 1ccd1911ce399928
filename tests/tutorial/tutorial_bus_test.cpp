/*
 * Drives the tutorial bus through its stops and checks what the player would see and what state is
 * left behind: picking up children, cycling cameras, parking by four corner sensors, and vehicle
 * sounds. Each test calls Build first, since the helpers use the bus, then adds its own objects;
 * most run a frame before driving anything. Trigger contact is not simulated: Hold calls the bus's
 * OnTriggerStay directly, one report per step, so counts of reports stand for time spent in a
 * volume. Delayed effects are checked by advancing the clock with Seconds.
 */
#include <algorithm>
#include <optional>

#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "tests/tutorial/tutorial_fixture.h"
#include "tutorial/back_parking.h"

namespace sb::testing {
namespace {

// Ray casts answer what the test scripts, per sensor origin; nothing is simulated.
class SensorPhysics : public Physics {
 public:
  void AddCollider(Collider&) override {}
  void RemoveCollider(Collider&) override {}
  void AddRigidbody(Rigidbody&) override {}
  void RemoveRigidbody(Rigidbody&) override {}
  // Returns the first entry whose origin lies within 0.01 of the ray's, ignoring direction and
  // length. An entry holding nullopt is a scripted miss, and an origin with no entry misses too.
  // Because the first match wins, an older entry for the same sensor hides a newer one.
  std::optional<RaycastHit> Raycast(Vector3 origin, Vector3, float) override {
    for (const auto& [at, hit] : Hits) {
      if ((at - origin).Magnitude() < 0.01f) return hit;
    }
    return std::nullopt;
  }
  std::vector<RaycastHit> RaycastAll(Vector3, Vector3, float) override { return {}; }
  std::unique_ptr<VehicleBody> CreateVehicle(Rigidbody&, const VehicleSetup&) override {
    return nullptr;
  }
  void SetGravity(Vector3) override {}
  Vector3 Gravity() const override { return {}; }
  void SyncTransforms() override {}
  void Step(double) override {}

  // Pairs of world-space ray origin and answer. Origins are compared as stored, so entries stop
  // matching if the sensors move after they were recorded.
  std::vector<std::pair<Vector3, std::optional<RaycastHit>>> Hits;
};

class TutorialBus : public TutorialWorld {
 protected:
  // The pick-up point with a group of three children, each with a two-step path on the bus,
  // and one other child object that is put away at the stop.
  BoxCollider& PickUpPoint() {
    World::BuildScope scope(world);
    BoxCollider& point = Volume("PickPoint", "PickPoint", {20, 0, 5});
    point.Object().GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    // Gives the point a child outside the passenger group, so hiding it at the stop can be told
    // apart from counting passengers.
    Make("Sign", &point.Object());
    GameObject& group = Make("Passengers", &point.Object());
    group.SetTag("Passenger");
    int index = 0;
    for (const char* name : {"Boy1", "Girl1", "Boy2"}) {
      GameObject& child = Make(name, &group, {4, 0, 2.0f * static_cast<float>(index)});
      child.AddComponent<Animator>();
      auto& walker = child.AddComponent<KidsMove>();
      // Gives speeds 4, 7 and 10 for indexes 0, 1 and 2.
      walker.speed = 4 + static_cast<float>(index) * 3;  // they arrive in another order
      walker.SetEnabled(false);
      ++index;
    }
    for (int path = 0; path < 3; ++path) {
      GameObject& p = Make("Path" + std::to_string(path), &bus->Object());
      Make("Door", &p, {2, 0, 3});
      // Puts the seats at z 0, -2 and -4, so each path ends in a different place.
      Make("Seat", &p, {0, 0, -2.0f * static_cast<float>(path)});
      bus->GroundToBusWaypoints.push_back(&p);
    }
    return point;
  }

  // Reports contact before each step, so `steps` is exactly the number of OnTriggerStay calls; 40
  // of them fill the bar to 0.40.
  void Hold(BoxCollider& volume, int steps) {
    for (int i = 0; i < steps; ++i) {
      bus->OnTriggerStay(volume);
      Steps(1);
    }
  }

  Rigidbody& Body() { return *bus->Object().GetComponent<Rigidbody>(); }
};

TEST_F(TutorialBus, StopBarFillsKeepsItsValueOnLeavingAndFreezesTheBusOnThePoint) {
  Build();
  BoxCollider& point = PickUpPoint();
  world.Frame(0.02);
  Hold(point, 40);
  EXPECT_NEAR(bus->ParkingImage->FillAmount, 0.40f, 1e-4);
  EXPECT_TRUE(Active(&bus->ParkingImage->Object()));
  bus->OnTriggerExit(point);  // the bus drives out: nothing resets the bar
  Steps(20);
  EXPECT_NEAR(bus->ParkingImage->FillAmount, 0.40f, 1e-4);

  // With the earlier 40 this makes 101 reports of 0.01 each, the first count that reaches 1. One
  // more report triggers the stop, which is why other tests hold for 102.
  Hold(point, 61);  // continues from there; a hundred float steps fall just short of 1
  EXPECT_FLOAT_EQ(bus->ParkingImage->FillAmount, 1.0f);
  EXPECT_FALSE(Active(bus->OpenGateButton));
  Hold(point, 1);  // the next step stops the bus
  EXPECT_TRUE(Active(bus->OpenGateButton));
  EXPECT_FALSE(Active(&bus->ParkingImage->Object()));
  EXPECT_TRUE(Body().IsKinematic);
  EXPECT_FALSE(point.IsEnabled());
  // Compared with exactly zero, not a tolerance: the bus must be placed on the point, not merely
  // stop near it.
  EXPECT_EQ((bus->GetTransform().Position() - Vector3{20, 0, 5}).Magnitude(), 0);
  EXPECT_EQ(bus->NumberOfKidsToPick, 3);
  EXPECT_EQ(bus->Passengers.size(), 3u);
  EXPECT_FALSE(Active(point.Object().FindChild("Sign")));
  EXPECT_TRUE(bus->GetIsPassengersSet());

  Hold(point, 5);  // disabled: no longer reacts
  // Five live reports would have added 0.05; the bar shows just one step's worth.
  EXPECT_NEAR(bus->ParkingImage->FillAmount, 0.01f, 1e-4);
}

TEST_F(TutorialBus, ChildrenBoardInAnyOrderAndTheLastOneHandsTheBusBack) {
  Tutorial& t = Build();
  ReachCheckPoints();
  t.UpdateCheckPoints();
  t.UpdateCheckPoints();
  BoxCollider& point = PickUpPoint();
  world.Frame(0.02);
  Hold(point, 102);
  // An assert, because everything after it depends on the bus having stopped.
  ASSERT_TRUE(Active(bus->OpenGateButton));

  t.OnOpenGateButtonClick();
  EXPECT_FALSE(Active(bus->OpenGateButton));
  EXPECT_TRUE(Active(&bus->ParkingPointCamera->Object()));
  EXPECT_FALSE(bus->GetCanChangeCamera());
  EXPECT_TRUE(bus->Doors->GetComponent<Animator>()->GetBool("DoorOpen"));
  t.OnChangeCameraButtonClick();  // while the door camera shows, the button does nothing
  // From camera 2 an accepted click would have shown 3.
  EXPECT_EQ(bus->CameraNumberText->Value, "2");

  // The checks at 1.9 and 2.1 seconds bracket the delay between opening the gate and the children
  // starting to walk.
  Seconds(1.9);
  EXPECT_FALSE(bus->Passengers[0]->GetComponent<KidsMove>()->IsEnabled());
  Seconds(0.2);
  EXPECT_TRUE(bus->Passengers[0]->GetComponent<Animator>()->GetBool("Walk"));
  EXPECT_TRUE(bus->Passengers[2]->GetComponent<KidsMove>()->IsEnabled());

  Seconds(10);
  EXPECT_EQ(bus->NumberOfKidsPicked, 3);
  for (GameObject* child : bus->Passengers) {
    // Arriving removes the walker component and moves the child under its path's Seat, so a
    // boarded child is recognised by what it has lost and by its parent.
    EXPECT_EQ(child->GetComponent<KidsMove>(), nullptr);
    EXPECT_EQ(child->GetTransform().Parent()->Object().Name(), "Seat");
  }
  EXPECT_FALSE(bus->Doors->GetComponent<Animator>()->GetBool("DoorOpen"));
  EXPECT_FALSE(Body().IsKinematic);
  EXPECT_TRUE(bus->GetCanChangeCamera());
  EXPECT_FALSE(Active(&bus->ParkingPointCamera->Object()));
  // Seated a second after the last arrival: stripped, and the next checkpoint shown.
  for (GameObject* child : bus->Passengers) EXPECT_EQ(child->GetComponent<Animator>(), nullptr);
  EXPECT_TRUE(Active(t.CheckPoints[2]));
}

TEST_F(TutorialBus, APickUpPointWhereAChildCannotWalkStillHandsTheBusBack) {
  Tutorial& t = Build();
  ReachCheckPoints();
  t.UpdateCheckPoints();
  t.UpdateCheckPoints();
  BoxCollider& point = PickUpPoint();
  {
    World::BuildScope scope(world);
    // Makes four children in the group but only three walkers; waiting for four arrivals would
    // hold the bus forever.
    Make("Girl2", point.Object().FindChild("Passengers"));  // waits there but has no walker
  }
  world.Frame(0.02);
  Hold(point, 102);
  ASSERT_TRUE(Active(bus->OpenGateButton));
  t.OnOpenGateButtonClick();
  Seconds(12);
  // The streamed text prints only on failure, so it describes the case being ruled out.
  EXPECT_FALSE(Body().IsKinematic) << "the bus waits for a child who cannot walk";
  EXPECT_TRUE(Active(t.CheckPoints[2]));
}

TEST_F(TutorialBus, AWalkerSwitchesToTheNextWaypointWithinOneUnitKeepingItsVelocity) {
  Build();
  KidsMove* walker = nullptr;
  {
    World::BuildScope scope(world);
    GameObject& path = Make("Path0", &bus->Object());
    // Half a unit away, inside the one-unit switching distance, so the first frame already moves
    // on to Far.
    Make("Near", &path, {0.5f, 0, 0});
    Make("Far", &path, {0, 0, 10});
    bus->GroundToBusWaypoints = {&path};
    GameObject& boy = Make("Boy1");
    walker = &boy.AddComponent<KidsMove>();
    walker->speed = 2;
  }
  bus->NumberOfKidsToPick = 2;  // someone else still to come
  Rigidbody& body = walker->Object().AddComponent<Rigidbody>();
  // A non-zero starting velocity lets the test tell keeping it from recomputing or clearing it.
  body.SetVelocity({1, 0, 0});
  world.Frame(0.02);
  EXPECT_EQ(walker->curWaypoint, 1);
  EXPECT_EQ(walker->velocity, (Vector3{1, 0, 0}));
  world.Frame(0.02);
  EXPECT_EQ(walker->curWaypoint, 1);
  // The second frame steers for Far at speed 2. A sideways drift of 0.02 over a distance of 10
  // lowers z by only about 0.000004, well within the tolerance.
  EXPECT_NEAR(walker->velocity.z, 2, 1e-4);
  EXPECT_EQ(body.Velocity(), walker->velocity);
}

TEST_F(TutorialBus, AChildWithoutAPathSitsWhereItStandsAndStillCounts) {
  Build();
  {
    World::BuildScope scope(world);
    Make("Stranger").AddComponent<KidsMove>();
  }
  bus->NumberOfKidsToPick = 1;
  world.Frame(0.02);
  EXPECT_EQ(bus->NumberOfKidsPicked, 1);
  // Looked up again by name: the object stays in the world while its walker is gone.
  EXPECT_EQ(world.FindObject("Stranger")->GetComponent<KidsMove>(), nullptr);
}

TEST_F(TutorialBus, CameraButtonCyclesThroughTheBusCameras) {
  Build();
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    bus->ChangeCamera();
    shown.push_back(bus->CameraNumberText->Value);
  }
  // Four presses over three cameras prove the wrap from 3 to 1. Labels count from one and the
  // array from zero, so the final "2" matches PlayerCameras[1].
  EXPECT_EQ(shown, (std::vector<std::string>{"2", "3", "1", "2"}));
  EXPECT_TRUE(Active(bus->PlayerCameras[1]));
  EXPECT_FALSE(Active(bus->PlayerCameras[0]));
}

TEST_F(TutorialBus, ParksOnTheStepTheFourthSensorAgreesAndOnlyOnce) {
  // Registered before Build so the scripted physics is in place when the scene is set up. The cast
  // gives access to Hits and holds because the object passed in is a SensorPhysics.
  auto& physics =
      static_cast<SensorPhysics&>(world.Services().Add<Physics>(std::make_unique<SensorPhysics>()));
  Tutorial& t = Build();
  world.GetTime().SetTimeScale(1);
  BoxCollider* marks[4] = {};
  BackParking* sensors[4] = {};
  {
    World::BuildScope scope(world);
    const char* tags[] = {"FL", "FR", "BL", "BR"};
    for (int i = 0; i < 4; ++i) {
      marks[i] = &Volume(std::string("Mark") + tags[i], tags[i]);
      // Sensors sit one unit apart along x, far more than the 0.01 matching tolerance, so each ray
      // finds only its own entry.
      GameObject& s =
          Make(std::string("Sensor") + tags[i], &bus->Object(), {static_cast<float>(i), 0.3f, 0});
      sensors[i] = &s.AddComponent<BackParking>();
      sensors[i]->Player = bus;
      sensors[i]->FL = i == 0;
      sensors[i]->FR = i == 1;
      sensors[i]->BL = i == 2;
      sensors[i]->BR = i == 3;
    }
  }
  BoxCollider& bay = Volume("ParkingPoint", "Parking", {0, 0, 30});
  // Moved before any hit is scripted, because hitOn records each sensor's world position at the
  // moment it is called.
  bus->GetTransform().SetPosition({0, 0, 30});
  world.Frame(0.02);
  auto hitOn = [&](int sensor, Collider* collider) {
    physics.Hits.push_back(
        {sensors[sensor]->GetTransform().Position(),
         collider ? std::optional<RaycastHit>(RaycastHit{collider, {}, {}, 0}) : std::nullopt});
  };
  for (int i = 0; i < 3; ++i) hitOn(i, marks[i]);
  hitOn(3, marks[0]);  // the back-right ray lands on another corner's mark
  Steps(1);
  EXPECT_TRUE(bus->IsFL && bus->IsFR && bus->IsBL);
  EXPECT_FALSE(bus->IsBR);
  // Three agreeing corners are not enough, however many times the bay reports contact.
  Hold(bay, 3);
  EXPECT_FALSE(bus->GetIsGameOver());
  EXPECT_FALSE(Body().IsKinematic);

  // The old entry must go first, or Raycast would keep answering with the wrong mark for this
  // sensor.
  physics.Hits.pop_back();
  hitOn(3, nullptr);  // a ray that hits nothing changes nothing
  Steps(1);
  EXPECT_FALSE(bus->IsBR);
  physics.Hits.pop_back();
  hitOn(3, marks[3]);
  Steps(1);
  EXPECT_TRUE(bus->IsBR);
  // With all four flags set, a single report from the bay ends the level.
  Hold(bay, 1);
  EXPECT_TRUE(bus->GetIsGameOver());
  EXPECT_TRUE(Body().IsKinematic);
  EXPECT_FALSE(Active(t.TransBusesMainObject));
  Hold(bay, 1);  // a second report changes nothing
  EXPECT_EQ(bus->IsInvoking("ShowConfettiBlast"), true);

  Seconds(0.5);
  EXPECT_TRUE(Active(&bus->LevelCompleteCamera->Object()));
  EXPECT_FALSE(Active(bus->AllCamerasObject));
  EXPECT_FALSE(Active(t.PlayPanel));
  Seconds(3);
  // The finish sequence ends by stopping game time, 3.5 seconds after parking.
  EXPECT_EQ(world.GetTime().TimeScale(), 0);
  EXPECT_TRUE(gm->IsTutorialDone);
}

TEST_F(TutorialBus, VehicleSoundsAreFoundAndSilencedTwoSecondsIn) {
  Build();
  EXPECT_EQ(bus->VehicleSounds, nullptr);
  // Runs just past the two-second mark; until then the pointer is null, and the assert below
  // guards its first use.
  Seconds(2.1);
  ASSERT_NE(bus->VehicleSounds, nullptr);
  EXPECT_FALSE(bus->VehicleSounds->ActiveSelf());
  tutorial->OnEngineStartButtonClick();
  EXPECT_TRUE(bus->VehicleSounds->ActiveSelf());
}

}  // namespace
}  // namespace sb::testing
