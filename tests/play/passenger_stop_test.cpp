/*
 * Plays pick-up and drop-off stops from start to end by holding the bus in a stop volume, opening
 * its doors and running frames until they close again. Build() lays out the stops. Reach(),
 * OpenDoor() and RunUntilDoorsClose() are then called in that order for each stop, since each
 * relies on the state the one before leaves behind. The tests check which stop opens next, where
 * the minimap and arrow point, what becomes of the children and when the level completes. Delays
 * are measured in game time from the moment the doors close.
 */
#include <gtest/gtest.h>

#include "play/arrow_follow.h"
#include "play/level_handler.h"
#include "play/parents_move.h"
#include "play_fixture.h"

namespace sb::testing {
namespace {

// One passenger level with stops in a row along +Z, and a bus chosen by the game manager.
class PassengerLevel : public PlayWorld {
 protected:
  // Plain pointers to the parts of one stop, kept so that tests can check each part alone. Kids
  // and Sign are children of the volume's object, while Destination hangs under the level.
  struct Stop {
    BoxCollider* Volume;
    GameObject* Kids;
    GameObject* Sign;
    GameObject* Destination;
  };

  // One flag selects the kind of level: drop decides the level flags, the tag on each volume and
  // the list the stops go into. The arrow setting is stored before the handler exists.
  void Build(bool drop, int stops, bool arrow = false) {
    gm->IsPassengerMode = true;
    gm->SelectedBus = &gm->BusesDataList[0];
    gm->SelectedLevel = &gm->PassengersDataList[0];
    gm->UpdateArrowStatus(arrow ? 1 : 0);
    World::BuildScope scope(world);
    Ui();
    GameObject& levelObject = Make("Level 1");
    levelObject.SetActive(false);
    level = &levelObject.AddComponent<PassengerLevelData>();
    level->IsPickLevel = !drop;
    level->IsDropLevel = drop;
    level->IsSunny = true;
    level->LevelTime = 120;
    level->LevelReward = 300;
    level->LevelInstruction = "Pick up the children";
    level->LevelStartPosition = &Make("Start", &levelObject, {0, 0, -10});
    for (int i = 0; i < stops; ++i) {
      Stop s;
      const std::string name = "Stop" + std::to_string(i);
      // Stops lie 20 apart, at z = 0, 20 and 40, and the bus starts at z = -10. No stop shares the
      // start position, so a bus that is moved onto a stop can be noticed.
      s.Volume = &Volume(name, drop ? "DropPoint" : "PickPoint", &levelObject,
                         {0, 0, 20.0f * static_cast<float>(i)});
      s.Volume->Object().AddComponent<MinimapMarker>();
      // Only the first stop is open. Later ones must be opened by the rules when the stop before
      // them ends, which is what the tests look for.
      s.Volume->Object().SetActive(i == 0);
      s.Kids = &Make("Kids", &s.Volume->Object());
      s.Kids->SetTag("Passenger");
      s.Sign = &Make("Sign", &s.Volume->Object());
      s.Destination = &Make("Dest" + std::to_string(i), &levelObject);
      (drop ? level->DropPoints : level->PickPoints).push_back(&s.Volume->Object());
      // The destination is a separate object from the stop volume, so a check on the minimap or
      // arrow target can tell the two apart.
      level->MinimapDestinations.push_back(s.Destination);
      this->stops.push_back(s);
    }
    GameObject& arrowObject = Make("Arrow");
    arrowObject.SetActive(false);
    arrowObject.AddComponent<ArrowFollow>();

    bus = &Bus();
    bus->Object().SetActive(false);
    GameObject& handlerObject = Make("LevelHandler");
    handler = &handlerObject.AddComponent<LevelHandler>();
    handler->PlaySceneUI = ui;
    handler->PassengerLevels = {level};
    handler->Buses = {&bus->Object()};
    handler->Arrow = &arrowObject;
    handler->MiniMap = &Make("MiniMap").AddComponent<MinimapRoute>();
    bus->LevelHandler = handler;
    // All path slots exist but start out null. A test fills just those its children need, through
    // Seat() or by writing to BusToGroundWaypoints.
    bus->GroundToBusWaypoints.resize(8, nullptr);
    bus->BusToGroundWaypoints.resize(6, nullptr);
  }

  // A boarding path for a child's name: one waypoint, its seat, in the bus (bus-local place).
  GameObject& Seat(int path, Vector3 local) {
    // The path is a child of the bus, so its seat moves along with it. The tests use slot 0 for
    // Boy1, 1 for Girl1 and 2 for Boy2.
    GameObject& p = Make("Boarding" + std::to_string(path), &bus->Object());
    Make("Seat", &p, local);
    bus->GroundToBusWaypoints[static_cast<std::size_t>(path)] = &p;
    return p;
  }

  // Holds the stop until the bus stops on it; false if it never does.
  bool Reach(const Stop& stop) {
    // The bar gains 0.01 per step, as 60 steps giving 0.6 show, so an empty bar needs about 100
    // steps and 110 leaves some room. The button must be hidden beforehand, otherwise the loop
    // does not run at all and the result is true at once.
    for (int i = 0; i < 110 && !ui->OpenGateButton->ActiveSelf(); ++i) Hold(*bus, *stop.Volume, 1);
    return ui->OpenGateButton->ActiveSelf();
  }

  // Starts the door coroutine directly on the bus, without a press of the button. Hiding the
  // button here also readies it for the next Reach().
  void OpenDoor() {
    ui->OpenGateButton->SetActive(false);
    bus->StartCoroutine(bus->OpenDoorAfterAd());
  }

  bool DoorOpen() const { return bus->Doors->GetComponent<Animator>()->GetBool("DoorOpen"); }

  // Runs frames until the doors close (the stop ended); the game time then, or -1.
  double RunUntilDoorsClose(double limit) {
    // A frame runs before the doors are looked at, so they must have opened by the end of that
    // first frame or the stop would seem over straight away. The -1 on a timeout is why callers
    // require a result above 0.
    const double end = world.GetTime().GameTime() + limit;
    while (world.GetTime().GameTime() < end) {
      Steps(1);
      if (!DoorOpen()) return world.GetTime().GameTime();
    }
    return -1;
  }

  PassengerLevelData* level = nullptr;
  LevelHandler* handler = nullptr;
  Player* bus = nullptr;
  std::vector<Stop> stops;
};

TEST_F(PassengerLevel, SetUpPlacesTheChosenBusAndShowsTheInstruction) {
  Build(false, 2);
  EXPECT_TRUE(level->Object().ActiveSelf());
  EXPECT_TRUE(bus->Object().ActiveSelf());
  EXPECT_EQ(Player::Instance(world), bus);
  EXPECT_EQ(bus->GetTransform().Position(), (Vector3{0, 0, -10}));
  EXPECT_EQ(handler->MiniMap->StartPoint, &bus->GetTransform());
  EXPECT_EQ(handler->MiniMap->Destination, &stops[0].Destination->GetTransform());
  EXPECT_EQ(ui->Title, "Level 1");
  EXPECT_EQ(ui->Instruction, "Pick up the children");
  EXPECT_EQ(ui->LevelTime, 120);
  EXPECT_EQ(ui->LevelReward, 300);
  EXPECT_EQ(ui->Player, bus);
  EXPECT_EQ(handler->SelectedMode, "Passenger");
}

TEST_F(PassengerLevel, LeavingTheStopEmptiesTheBarAndTheStopMustBeHeldAgain) {
  Build(false, 1);
  Steps(1);
  Hold(*bus, *stops[0].Volume, 60);
  EXPECT_NEAR(bus->ParkingImage->FillAmount, 0.6f, 1e-4);
  EXPECT_TRUE(bus->ParkingImage->Object().ActiveSelf());
  bus->OnTriggerExit(*stops[0].Volume);
  EXPECT_EQ(bus->ParkingImage->FillAmount, 0);

  // The bar went back to zero on exit, so 90 steps bring it to 0.9 only. Had the earlier 0.6 been
  // kept, the total would have passed 1 and the button would be showing.
  Hold(*bus, *stops[0].Volume, 90);
  EXPECT_FALSE(ui->OpenGateButton->ActiveSelf()) << "a fresh hold needs the full bar";
  ASSERT_TRUE(Reach(stops[0]));
  EXPECT_EQ(ui->DoorHands, 1);
  EXPECT_FALSE(bus->ParkingImage->Object().ActiveSelf());
  EXPECT_TRUE(bus->Object().GetComponent<Rigidbody>()->IsKinematic);
  EXPECT_EQ(bus->GetTransform().Position(), stops[0].Volume->GetTransform().Position());
  // The collider goes off but its object stays active, because the children waiting below it must
  // remain visible until they board.
  EXPECT_FALSE(stops[0].Volume->IsEnabled());
  EXPECT_FALSE(stops[0].Volume->Object().GetComponent<MinimapMarker>()->IsEnabled());
  EXPECT_FALSE(stops[0].Sign->ActiveSelf());
  EXPECT_TRUE(stops[0].Kids->ActiveSelf());
  EXPECT_FALSE(bus->Object().FindChild("All Audio Sources")->ActiveSelf());

  // The stop is never held again.
  Hold(*bus, *stops[0].Volume, 200);
  // At 0.01 per step, 200 steps would fill the bar twice, so an unchanged count shows that the
  // finished stop ignores the bus.
  EXPECT_EQ(ui->DoorHands, 1);
}

TEST_F(PassengerLevel, ThreeChildrenEndTheStopOnceWhenTheLastSitsDown) {
  // Three stops are needed although one is played: if the stop ended once per child, the third
  // stop would open too.
  Build(false, 3);
  Seat(0, {0, 0, 0.5f});
  Seat(1, {0, 0, 0.5f});
  Seat(2, {0, 0, 0.5f});
  // The walker removes itself once seated: keep the children, not their walkers.
  GameObject& near = Child("Boy1", *stops[0].Kids, {0, 0, 0.8f}).Object();
  Child("Girl1", *stops[0].Kids, {4, 0, 0});
  // The children stand about 0.3, 4 and 12 from their seat. At speed 5 that takes roughly 0.1, 0.8
  // and 2.4 s, so one second into the walk two are aboard and the third is still on the way.
  GameObject& far = Child("Boy2", *stops[0].Kids, {12, 0, 0}).Object();
  Steps(1);
  ASSERT_TRUE(Reach(stops[0]));
  // The group size is already known on arrival, before the doors open.
  EXPECT_EQ(bus->NumberOfKidsToPickPerStop, 3);
  OpenDoor();
  Steps(2);
  EXPECT_TRUE(DoorOpen());
  EXPECT_TRUE(bus->ParkingPointCamera->Object().ActiveSelf());
  EXPECT_FALSE(bus->PlayerCameras[0]->ActiveSelf());
  EXPECT_FALSE(bus->CanChangeCamera);
  EXPECT_FALSE(near.GetComponent<PassengerMove>()->IsEnabled())
      << "children wait 2 s for the doors";

  // Together with the two steps above this passes the 2 s wait, so the walkers are now switched
  // on.
  Seconds(2);
  EXPECT_TRUE(near.GetComponent<Animator>()->GetBool("Walk"));
  EXPECT_TRUE(far.GetComponent<PassengerMove>()->IsEnabled());
  Seconds(1);
  EXPECT_EQ(bus->NumberOfKidsPickedPerStop, 2);
  EXPECT_FALSE(stops[1].Volume->Object().ActiveSelf());
  EXPECT_TRUE(DoorOpen());

  // The third child still needs about 1.4 s at this point, well within the limit of 5.
  ASSERT_GT(RunUntilDoorsClose(5), 0);
  EXPECT_EQ(bus->NumberOfKidsPickedPerStop, 0);
  EXPECT_TRUE(stops[1].Volume->Object().ActiveSelf());
  EXPECT_FALSE(stops[2].Volume->Object().ActiveSelf()) << "the stop ended more than once";
  EXPECT_EQ(handler->MiniMap->Destination, &stops[1].Destination->GetTransform());
  EXPECT_FALSE(bus->Object().GetComponent<Rigidbody>()->IsKinematic);
  EXPECT_TRUE(bus->PlayerCameras[0]->ActiveSelf());
  EXPECT_FALSE(bus->ParkingPointCamera->Object().ActiveSelf());
  EXPECT_TRUE(bus->CanChangeCamera);
  EXPECT_TRUE(bus->Object().FindChild("All Audio Sources")->ActiveSelf());

  // A second later the seated children ride along on their seats.
  Seconds(1.1);
  GameObject& seated = far;
  EXPECT_EQ(seated.GetComponent<Animator>(), nullptr);
  EXPECT_EQ(seated.GetComponent<PassengerMove>(), nullptr);
  // The child now belongs to the seat with no offset left, so it follows the bus without a walker.
  EXPECT_EQ(seated.Parent()->Name(), "Seat");
  EXPECT_EQ(seated.GetTransform().LocalPosition(), Vector3::Zero());
}

TEST_F(PassengerLevel, DropOffStopsTakeTheSeatedChildrenInOrder) {
  Build(true, 2);
  GameObject& onBus = Make("OnBus", &bus->Object());
  bus->DummyKidsOnBus = {&onBus};
  const char* names[] = {"Boy1", "Girl1", "Boy2", "Girl2", "Boy3"};
  std::vector<PassengerMove*> kids;
  for (int i = 0; i < 5; ++i) {
    // Each alighting path ends right where the child sits, so it is done at once.
    GameObject& path = Make(std::string("Alighting") + names[i], &bus->Object());
    // The path point and the child share the same x, with only 0.5 between them along z, so the
    // walk takes hardly any time.
    Make("Kerb", &path, {static_cast<float>(i), 0, 0.5f});
    bus->BusToGroundWaypoints[static_cast<std::size_t>(i)] = &path;
    kids.push_back(&Child(names[i], onBus, {static_cast<float>(i), 0, 0}));
    kids.back()->IsGoingToDrop = true;
  }
  // The number of placeholders under a stop sets how many children leave there. With 2 and 3, the
  // five seated children split into the first two and the last three.
  for (int i = 0; i < 2; ++i) Make("Placeholder", stops[0].Kids);
  for (int i = 0; i < 3; ++i) Make("Placeholder", stops[1].Kids);
  Steps(1);

  ASSERT_TRUE(Reach(stops[0]));
  // The group is chosen when the bus stops, before the doors open, and it follows the seating
  // order.
  EXPECT_EQ(bus->Passengers, (std::vector<GameObject*>{&kids[0]->Object(), &kids[1]->Object()}));
  OpenDoor();
  const double firstEnd = RunUntilDoorsClose(4);
  ASSERT_GT(firstEnd, 2.0);
  EXPECT_FALSE(kids[0]->Object().ActiveSelf());
  EXPECT_FALSE(kids[1]->Object().ActiveSelf());
  EXPECT_TRUE(kids[2]->Object().ActiveSelf());
  EXPECT_EQ(bus->TotalNumberOfKidsDroped, 2);
  EXPECT_TRUE(stops[1].Volume->Object().ActiveSelf());

  ASSERT_TRUE(Reach(stops[1]));
  EXPECT_EQ(bus->Passengers,
            (std::vector<GameObject*>{&kids[2]->Object(), &kids[3]->Object(), &kids[4]->Object()}));
  OpenDoor();
  const double lastEnd = RunUntilDoorsClose(4);
  ASSERT_GT(lastEnd, 0);
  for (PassengerMove* kid : kids) EXPECT_FALSE(kid->Object().ActiveSelf());

  // The last drop-off: confetti 2 s later, results 3 s after that.
  Seconds(4.9);
  // At 4.9 s after the doors closed the results must still be missing, though the end camera is on
  // and the play panel is hidden. The extra 0.2 s crosses the 5 s mark.
  EXPECT_EQ(ui->Completions, 0);
  EXPECT_TRUE(bus->LevelCompleteCamera->Object().ActiveSelf());
  EXPECT_FALSE(ui->PlayPanel->ActiveSelf());
  Seconds(0.2);
  EXPECT_EQ(ui->Completions, 1);
  EXPECT_NEAR(ui->CompletedAt - lastEnd, 5.0, 0.05);
}

// A stop whose group is larger than the children who can walk ends once those have arrived:
// a drop-off stop with more places than seated children, and a pick-up stop where one child has
// no walker.
TEST_F(PassengerLevel, ADropOffStopWithMorePlacesThanSeatedChildrenEnds) {
  Build(true, 2);
  GameObject& onBus = Make("OnBus", &bus->Object());
  bus->DummyKidsOnBus = {&onBus};
  GameObject& path = Make("AlightingBoy1", &bus->Object());
  Make("Kerb", &path, {0, 0, 0.5f});
  bus->BusToGroundWaypoints[0] = &path;
  Child("Boy1", onBus, {0, 0, 0}).IsGoingToDrop = true;
  // Three places but a single seated child: a stop that counted places would wait for two arrivals
  // that cannot come, and RunUntilDoorsClose() would return -1.
  for (int i = 0; i < 3; ++i) Make("Placeholder", stops[0].Kids);
  Steps(1);
  ASSERT_TRUE(Reach(stops[0]));
  OpenDoor();
  EXPECT_GT(RunUntilDoorsClose(6), 0) << "the stop waits for children who are not on the bus";
  EXPECT_TRUE(stops[1].Volume->Object().ActiveSelf());
}

TEST_F(PassengerLevel, APickUpStopWhereAChildCannotWalkEnds) {
  Build(false, 2);
  Seat(0, {0, 0, 0.5f});
  Child("Boy1", *stops[0].Kids, {0, 0, 0.8f});
  // Made with Make() and not Child(), so it has no PassengerMove and can never report an arrival.
  // Boy1 alone has to be enough to end the stop.
  Make("Girl1", stops[0].Kids, {2, 0, 0});  // stands at the stop but has no walker
  Steps(1);
  ASSERT_TRUE(Reach(stops[0]));
  OpenDoor();
  EXPECT_GT(RunUntilDoorsClose(6), 0) << "the stop waits for a child who cannot walk";
  EXPECT_TRUE(stops[1].Volume->Object().ActiveSelf());
}

TEST_F(PassengerLevel, LastPickUpStopWithoutSchoolCompletesThreeAndAHalfSecondsLater) {
  Build(false, 1);
  Seat(0, {0, 0, 0.5f});
  Child("Boy1", *stops[0].Kids, {0, 0, 0.8f});
  Steps(1);
  ASSERT_TRUE(Reach(stops[0]));
  OpenDoor();
  const double end = RunUntilDoorsClose(4);
  ASSERT_GT(end, 0);
  // The checks at 3.4 s and 3.6 s lie on either side of the 3.5 s delay, counted from the closing
  // of the doors.
  Seconds(3.4);
  EXPECT_EQ(ui->Completions, 0);
  Seconds(0.2);
  EXPECT_EQ(ui->Completions, 1);
  EXPECT_NEAR(ui->CompletedAt - end, 3.5, 0.05);
}

TEST_F(PassengerLevel, SchoolLevelSendsTheBusToSchoolAfterTheLastStop) {
  Build(false, 1);
  // The school is added after Build(), which is early enough because it only matters once the last
  // stop has ended. It starts hidden, so its appearance proves that it was opened then.
  level->IsLevelCompleteAtSchool = true;
  BoxCollider& school = Volume("School", "School", &level->Object(), {0, 0, 50});
  school.Object().AddComponent<MinimapMarker>();
  school.Object().SetActive(false);
  level->DropPoint = &school.Object();
  Seat(0, {0, 0, 0.5f});
  Child("Boy1", *stops[0].Kids, {0, 0, 0.8f});
  Steps(1);
  ASSERT_TRUE(Reach(stops[0]));
  OpenDoor();
  ASSERT_GT(RunUntilDoorsClose(4), 0);
  EXPECT_TRUE(school.Object().ActiveSelf());
  // Here the minimap points at the school object itself and not at an entry of
  // MinimapDestinations.
  EXPECT_EQ(handler->MiniMap->Destination, &school.GetTransform());

  // Same limit as in Reach(), but the school shows no door button. Its arrival sign is that the
  // school object hides itself, so the loop watches that, and the assertion below catches a loop
  // that ran out of steps.
  int steps = 0;
  while (school.Object().ActiveSelf() && steps++ < 110) Hold(*bus, school, 1);
  ASSERT_FALSE(school.Object().ActiveSelf());
  EXPECT_EQ(bus->GetTransform().Position(), school.GetTransform().Position());
  EXPECT_TRUE(bus->Object().GetComponent<Rigidbody>()->IsKinematic);
  const double arrived = world.GetTime().GameTime();
  Seconds(3.6);
  EXPECT_EQ(ui->Completions, 1);
  // Hold() runs a frame after the callback, so the arrival time may be read slightly late. The
  // tolerance of 0.05 covers this.
  EXPECT_NEAR(ui->CompletedAt - arrived, 3.5, 0.05);
}

TEST_F(PassengerLevel, ArrowFollowsTheDestinationTheBusLastGave) {
  Build(false, 3, /*arrow=*/true);
  Seat(0, {0, 0, 0.5f});
  Child("Boy1", *stops[0].Kids, {0, 0, 0.8f});
  // The child at the second stop has the same name as the first, so both use boarding path 0 and
  // one Seat() call serves two stops.
  Child("Boy1", *stops[1].Kids, {0, 0, 0.8f});
  Seconds(2.1);  // the settings are applied 2 s after the first frame
  ASSERT_TRUE(handler->UseArrow);
  ArrowFollow* arrow = ArrowFollow::Instance(world);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->ArrowTarget, stops[0].Destination);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Reach(stops[static_cast<std::size_t>(i)]));
    OpenDoor();
    ASSERT_GT(RunUntilDoorsClose(4), 0);
    // Reach() reports success at once if the button is showing, so it has to be hidden before the
    // next round.
    ui->OpenGateButton->SetActive(false);
  }
  EXPECT_EQ(arrow->ArrowTarget, stops[2].Destination);
  handler->SetDefault();  // closing the in-level settings
  // Applying the settings again must not send the arrow back to the first stop. After two finished
  // stops the target is the third destination, both before and after the call.
  EXPECT_EQ(arrow->ArrowTarget, stops[2].Destination);
}

TEST_F(PassengerLevel, TouchingAWaitingChildOrAParentFailsButAWalkingChildDoesNot) {
  Build(false, 1);
  PassengerMove& waiting = Child("Boy1", *stops[0].Kids, {0, 0, 0.8f});
  GameObject& parent = Make("Mum", stops[0].Kids);
  parent.SetTag("Passenger");
  // Tagged like a child but carrying a ParentsMove and no PassengerMove, so the parent takes the
  // other way to a fail.
  parent.AddComponent<ParentsMove>().SetEnabled(false);
  auto& parentCollider = parent.AddComponent<BoxCollider>();
  auto& childCollider = waiting.Object().AddComponent<BoxCollider>();
  Steps(1);

  // Whether the walker is enabled is what separates a walking child from a waiting one. The same
  // collider is entered twice, with only that state changed in between.
  waiting.SetEnabled(true);
  bus->OnTriggerEnter(childCollider);
  EXPECT_EQ(ui->Fails, 0);
  waiting.SetEnabled(false);
  bus->OnTriggerEnter(childCollider);
  EXPECT_EQ(ui->Fails, 1);
  bus->OnTriggerEnter(parentCollider);
  EXPECT_EQ(ui->Fails, 2);
}

}  // namespace
}  // namespace sb::testing
