/*
 * Drives the bus's trigger callbacks by hand against a small parking level and checks what the
 * level handler, the level data and the recording UI end up with. Each fixture test calls Build()
 * once and then lets frames pass, because delayed effects such as the weather settings and the
 * results screen only show after game time has run. Checkpoints lead to the bay, parking in the
 * bay leads to completion, and water leads to a fail. The weather table and the last test build
 * worlds of their own.
 */
#include <gtest/gtest.h>

#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sky.h"
#include "play/checkpoint_gates.h"
#include "play/level_handler.h"
#include "play/parking_level_data.h"
#include "play_fixture.h"

namespace sb::testing {
namespace {

// One parking level with three checkpoints and a bay, and four buses to choose from.
class ParkingLevel : public PlayWorld {
 protected:
  // Call this once per test: it appends to checkPoints and to the level's lists and never clears
  // them. The game manager's selection is filled in first, so it is in place before the handler is
  // created.
  void Build(int busId = 1) {
    gm->IsParkingMode = true;
    // busId counts from 1 while the list counts from 0, so Build(3) selects entry 2. The same
    // shift is used for handler->Buses below, which keeps the selected data and the bus pointer in
    // step.
    gm->SelectedBus = &gm->BusesDataList[static_cast<std::size_t>(busId - 1)];
    gm->SelectedLevel = &gm->ParkingDataList[0];
    World::BuildScope scope(world);
    Ui();
    GameObject& levelObject = Make("ParkingLevel1");
    levelObject.SetActive(false);
    level = &levelObject.AddComponent<ParkingLevelData>();
    level->LevelStartPosition = &Make("Start", &levelObject, {5, 0, 5});
    level->LevelTime = 90;
    level->LevelReward = 200;
    for (int i = 0; i < 3; ++i) {
      // All three checkpoints are left as created, with no SetActive(false). That the second one
      // is inactive in the set-up test is therefore the work of the level set-up and not of this
      // fixture.
      checkPoints.push_back(&Volume("CP" + std::to_string(i), "CP", &levelObject));
      level->CheckPoints.push_back(&checkPoints.back()->Object());
    }
    // The bay starts hidden because the last checkpoint has to open it. Tests that only care about
    // parking activate it themselves and skip the checkpoints.
    bay = &Volume("Bay", "Parking", &levelObject, {0, 0, 40});
    bay->Object().SetActive(false);
    level->ParkingPoint = &bay->Object();
    level->TransBusesMainObject = &Make("TransBuses", &bay->Object());
    for (int i = 0; i < 4; ++i) {
      GameObject& marker = Make("TransBus" + std::to_string(i), level->TransBusesMainObject);
      marker.SetActive(false);
      level->TranBusInParkingPoint.push_back(&marker);
    }
    level->Green = Material::Make("Green", Color::Green());
    level->Yellow = Material::Make("Yellow", Color::Yellow());
    // Both outlines begin with the same green material, so a test can tell that each was repainted
    // by comparing material pointers with level->Yellow.
    for (int i = 0; i < 2; ++i) {
      auto& outline = Make("Outline", &bay->Object()).AddComponent<MeshRenderer>();
      outline.Material = level->Green;
      level->ParkingPointMesh.push_back(&outline);
    }

    GameObject& handlerObject = Make("LevelHandler");
    handler = &handlerObject.AddComponent<LevelHandler>();
    handler->PlaySceneUI = ui;
    handler->ParkingLevels = {level};
    handler->CityEnvironment = &Make("City");
    handler->MultistoryEnvironment = &Make("CarPark");
    // Bus() gives every bus the same name, so each is renamed. All four start inactive with their
    // sensors off, which means a visible bus or active sensors can only come from the set-up.
    for (int i = 0; i < 4; ++i) {
      Player& p = Bus();
      p.Object().SetName("Bus" + std::to_string(i + 1));
      p.Object().SetActive(false);
      p.LevelHandler = handler;
      p.ParkingDetection = &Make("Sensors", &p.Object());
      p.ParkingDetection->SetActive(false);
      handler->Buses.push_back(&p.Object());
    }
    bus = handler->Buses[static_cast<std::size_t>(busId - 1)]->GetComponent<Player>();
  }

  // Writes the flags straight into the player, so a test can choose any combination without moving
  // the bus or simulating contacts.
  void SetFlags(bool fl, bool fr, bool bl, bool br) {
    bus->IsFL = fl;
    bus->IsFR = fr;
    bus->IsBL = bl;
    bus->IsBR = br;
  }

  // Build() leaves the marker parent active, and ChangeEndPointColor() hides it, as the last test
  // shows. A hidden parent therefore stands for a bay that has accepted the bus.
  bool Parked() const { return !level->TransBusesMainObject->ActiveSelf(); }

  ParkingLevelData* level = nullptr;
  LevelHandler* handler = nullptr;
  Player* bus = nullptr;
  std::vector<BoxCollider*> checkPoints;
  BoxCollider* bay = nullptr;
};

TEST_F(ParkingLevel, SetUpShowsTheChosenBusMarkerAndOnlyTheFirstCheckpoint) {
  Build(3);
  EXPECT_TRUE(bus->Object().ActiveSelf());
  EXPECT_FALSE(handler->Buses[0]->ActiveSelf());
  EXPECT_EQ(bus->GetTransform().Position(), (Vector3{5, 0, 5}));
  EXPECT_TRUE(bus->ParkingDetection->ActiveSelf());
  for (int i = 0; i < 4; ++i) {
    // Build(3) maps to index 2, so only the third marker may be on. The loop also checks that the
    // other three stay off.
    EXPECT_EQ(level->TranBusInParkingPoint[static_cast<std::size_t>(i)]->ActiveSelf(), i == 2) << i;
  }
  EXPECT_TRUE(checkPoints[0]->Object().ActiveSelf());
  EXPECT_FALSE(checkPoints[1]->Object().ActiveSelf());
  EXPECT_FALSE(bay->Object().ActiveSelf());
  EXPECT_TRUE(handler->CityEnvironment->ActiveSelf());
  EXPECT_FALSE(handler->MultistoryEnvironment->ActiveSelf());
  EXPECT_EQ(ui->LevelTime, 90);
  EXPECT_EQ(ui->LevelReward, 200);
  EXPECT_EQ(handler->SelectedMode, "Parking");
}

TEST_F(ParkingLevel, CheckpointsOpenOneAfterAnotherAndThenTheBay) {
  Build();
  Steps(1);
  for (int i = 0; i < 3; ++i) {
    // The callback is called directly, so the bus does not have to drive to the checkpoint.
    bus->OnTriggerEnter(*checkPoints[static_cast<std::size_t>(i)]);
    EXPECT_FALSE(checkPoints[static_cast<std::size_t>(i)]->Object().ActiveSelf());
    if (i < 2) {
      EXPECT_TRUE(checkPoints[static_cast<std::size_t>(i) + 1]->Object().ActiveSelf());
    }
    // The bay must stay closed after the first two entries and open with the third, at i == 2.
    EXPECT_EQ(bay->Object().ActiveSelf(), i == 2);
  }
  // A fourth entry (the last gate again) changes nothing.
  checkPoints[2]->Object().SetActive(true);
  // The entry before this had hidden the gate, and it was switched on again by hand. If this extra
  // entry were handled like the earlier ones, the gate would be hidden once more, so finding it
  // still active shows that nothing happened.
  bus->OnTriggerEnter(*checkPoints[2]);
  EXPECT_TRUE(checkPoints[2]->Object().ActiveSelf());
  EXPECT_FALSE(checkPoints[0]->Object().ActiveSelf());
  EXPECT_TRUE(bay->Object().ActiveSelf());
}

// The gate the rules make next pulses brighter than the faint gates still to come; a passed
// gate leaves no faint copy behind, and after the last one nothing is highlighted.
TEST_F(ParkingLevel, TheNextCheckpointGlowsAndTheOnesAheadStandFaint) {
  Build();
  CheckPointGates* gates = nullptr;
  {
    World::BuildScope scope(world);
    gates = &level->Object().AddComponent<CheckPointGates>();
    for (int i = 0; i < 3; ++i) {
      GameObject& cp = checkPoints[static_cast<std::size_t>(i)]->Object();
      gates->CheckPoints.push_back(&cp);
      gates->Gates.push_back(&Make("Gate", &cp).AddComponent<ModelRenderer>());
      // The faint copy hangs under the level and not under its checkpoint. Checkpoints further on
      // are inactive, and a copy placed below one would be hidden along with it.
      GameObject& ahead = Make("Ahead", &level->Object());
      ahead.AddComponent<ModelRenderer>();
      gates->Previews.push_back(&ahead);
    }
  }
  Steps(1);
  // The tint changes from frame to frame, so a single reading could fall in a dim phase. Taking
  // the highest green value over 50 frames gives the peak. Calling this also advances the world by
  // those 50 frames.
  const auto brightest = [&](int gate) {
    float top = 0;
    for (int k = 0; k < 50; ++k) {  // over a whole pulse
      Steps(1);
      top = std::max(top, gates->Gates[static_cast<std::size_t>(gate)]->Tint.g);
    }
    return top;
  };
  // Each round checks the current gate and then enters it at the bottom, which moves the index on.
  // With next == 0 the copies 1 and 2 must show, with next == 2 none may.
  for (int next = 0; next < 3; ++next) {
    EXPECT_EQ(gates->NextIndex(), next);
    EXPECT_GT(brightest(next), 1.3f) << "the next gate pulses bright";
    for (int i = 0; i < 3; ++i) {
      const bool ahead = i > next;
      EXPECT_EQ(gates->Previews[static_cast<std::size_t>(i)]->ActiveSelf(), ahead) << next << i;
      if (ahead) {
        EXPECT_LT(
            gates->Previews[static_cast<std::size_t>(i)]->GetComponent<ModelRenderer>()->Tint.g,
            0.5f);
      }
    }
    bus->OnTriggerEnter(*checkPoints[static_cast<std::size_t>(next)]);
  }
  // The copies are read only after frames have run: inside the loop brightest() provides them,
  // here a single step does.
  Steps(1);
  EXPECT_EQ(gates->NextIndex(), -1);
  for (GameObject* ahead : gates->Previews) EXPECT_FALSE(ahead->ActiveSelf());
}

TEST_F(ParkingLevel, ThreeFlagsOfferAutoParkAndTheFourthParksWhileInside) {
  Build();
  bay->Object().SetActive(true);
  Steps(1);
  // Three of the four flags are set, which is enough for the offer but must not park the bus.
  SetFlags(true, true, true, false);
  bus->OnTriggerStay(*bay);
  Steps(1);
  EXPECT_TRUE(ui->AutoParkButton->ActiveSelf());
  EXPECT_FALSE(Parked());

  // With the fourth flag set, parking is decided inside the callback itself, as no frame runs
  // before the next check. That makes the time read below the true start of the 3.5 s delay.
  bus->IsBR = true;
  bus->OnTriggerStay(*bay);
  EXPECT_TRUE(Parked());
  EXPECT_TRUE(bus->Object().GetComponent<Rigidbody>()->IsKinematic);
  for (MeshRenderer* outline : level->ParkingPointMesh) EXPECT_EQ(outline->Material, level->Yellow);
  const double parkedAt = world.GetTime().GameTime();

  // The bus glides 0.4 % of the remaining gap per step into the bay.
  const float before =
      Vector3::Distance(bus->GetTransform().Position(), bay->GetTransform().Position());
  Steps(1);
  const float after =
      Vector3::Distance(bus->GetTransform().Position(), bay->GetTransform().Position());
  // The ratio does not depend on the distance. From the start at (5, 0, 5) to the bay at (0, 0,
  // 40) the gap is about 35.4, so the first step closes roughly 0.14 of it.
  EXPECT_NEAR(after / before, 0.996f, 1e-4);

  // Parking again, or water after parking, decides nothing more.
  bus->OnTriggerStay(*bay);
  BoxCollider& water = Volume("Water", "Water");
  bus->OnTriggerStay(water);
  // This runs just past the 3.5 s delay. A count of exactly one completion shows that the second
  // stay in the bay did not start another countdown, and zero fails shows that the water was
  // ignored.
  Seconds(3.6);
  EXPECT_EQ(ui->Fails, 0);
  EXPECT_EQ(ui->Completions, 1);
  EXPECT_NEAR(ui->CompletedAt - parkedAt, 3.5, 0.05);
  EXPECT_TRUE(bus->LevelCompleteCamera->Object().ActiveSelf());
}

TEST_F(ParkingLevel, AutoParkParksWithoutTheSensors) {
  Build();
  bay->Object().SetActive(true);
  Steps(1);
  // No flag is set in this test, so being in the bay is enough for the offer, and AutoPark() has
  // to park without any of the four flags.
  bus->OnTriggerStay(*bay);
  EXPECT_TRUE(ui->AutoParkButton->ActiveSelf());
  bus->OnTriggerExit(*bay);
  EXPECT_TRUE(ui->AutoParkButton->ActiveSelf()) << "leaving the bay keeps the offer";
  bus->AutoPark();
  EXPECT_TRUE(Parked());
  Seconds(3.6);
  EXPECT_EQ(ui->Completions, 1);
}

TEST_F(ParkingLevel, WaterFailsOnce) {
  Build();
  Steps(1);
  BoxCollider& water = Volume("Water", "Water");
  // A stay callback repeats for as long as the bus is in the volume, so five calls stand for five
  // physics steps in the water. Only the first may count as a fail.
  for (int i = 0; i < 5; ++i) bus->OnTriggerStay(water);
  EXPECT_EQ(ui->Fails, 1);
}

TEST_F(ParkingLevel, CoinsAndGates) {
  Build();
  ParticleSystem& sparkle = Make("Sparkle", &bus->Object()).AddComponent<ParticleSystem>();
  bus->CoinsParticles = {&sparkle};
  GameObject& gate = Make("Gate");
  // The animator sits on the parent and the tagged volume on its child, so the player has to get
  // from the collider it touched to an animator higher up.
  Animator& barrier = gate.AddComponent<Animator>();
  BoxCollider& gateVolume = Volume("GateVolume", "Gate", &gate);
  Steps(1);
  for (int i = 0; i < 3; ++i) {
    BoxCollider& coin = Volume("Coin", "Coins");
    bus->OnTriggerEnter(coin);
    EXPECT_FALSE(coin.Object().ActiveSelf());
  }
  // Three coins bring 150 in total, which is 50 for each.
  EXPECT_EQ(ui->CoinsReward, 150);
  EXPECT_TRUE(sparkle.IsPlaying());

  bus->OnTriggerEnter(gateVolume);
  EXPECT_TRUE(barrier.GetBool("OpenGate"));
  bus->OnTriggerExit(gateVolume);
  EXPECT_FALSE(barrier.GetBool("OpenGate"));
}

// Weather is applied 2 s after the start; the loading cover goes with it.
TEST_F(ParkingLevel, WeatherTable) {
  struct Case {
    bool Passenger, Sunny, Rainy;
    float Intensity;
    LightShadows Shadows;
    const char* Sky;
    bool Rain;
  };
  // Sunny wins when both flags are set, as the third row shows. A sunny passenger level gets 1.2
  // and a sunny parking level 1.0. With neither flag the light and sky keep their starting values
  // of 0.7, hard shadows and "Old".
  for (const Case& c : {Case{true, true, false, 1.2f, LightShadows::Soft, "Clear", false},
                        Case{false, true, false, 1.0f, LightShadows::Soft, "Clear", false},
                        Case{false, true, true, 1.0f, LightShadows::Soft, "Clear", false},
                        Case{true, false, true, 0.3f, LightShadows::None, "Rain", true},
                        Case{false, false, false, 0.7f, LightShadows::Hard, "Old", false}}) {
    // Each row gets a fresh world, so the sky, light and loading panel changed by one case cannot
    // leak into the next. The fixture's own world is not used here.
    World w;
    w.Services().Add<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
    GameManager* manager = nullptr;
    {
      World::BuildScope scope(w);
      manager = &w.CreateObject("GameManager").AddComponent<GameManager>();
    }
    w.Frame(0.02);
    manager->IsPassengerMode = c.Passenger;
    manager->IsParkingMode = !c.Passenger;
    manager->SelectedBus = &manager->BusesDataList[0];
    manager->SelectedLevel =
        c.Passenger ? &manager->PassengersDataList[0] : &manager->ParkingDataList[0];
    Sky::Of(w).Material = Material::Make("Old", Color::Black());
    LevelHandler* lh = nullptr;
    GameObject* loading = nullptr;
    {
      World::BuildScope scope(w);
      GameObject& levelObject = w.CreateObject("Level");
      levelObject.SetActive(false);
      GameObject& ui = w.CreateObject("UI");
      auto& flow = ui.AddComponent<RecordingPlaySceneUI>();
      loading = &w.CreateObject("Loading");
      flow.LoadingPanel = loading;
      lh = &w.CreateObject("LevelHandler").AddComponent<LevelHandler>();
      lh->PlaySceneUI = &flow;
      if (c.Passenger) {
        auto& data = levelObject.AddComponent<PassengerLevelData>();
        data.IsSunny = c.Sunny;
        data.IsRainy = c.Rainy;
        lh->PassengerLevels = {&data};
      } else {
        auto& data = levelObject.AddComponent<ParkingLevelData>();
        data.IsSunny = c.Sunny;
        data.IsRainy = c.Rainy;
        lh->ParkingLevels = {&data};
      }
      GameObject& bus = w.CreateObject("Bus");
      bus.SetActive(false);
      lh->Buses = {&bus};
      Light& sun = w.CreateObject("Sun").AddComponent<Light>();
      // These starting values differ from what the sunny and rainy rows expect, so a light that
      // was never touched can be recognised.
      sun.Intensity = 0.7f;
      sun.Shadows = LightShadows::Hard;
      lh->CityEnvDirectionalLight = &sun;
      lh->CitySky = Material::Make("Clear", Color::White());
      lh->CityRainSky = Material::Make("Rain", Color::Black());
      lh->RainParticles = &w.CreateObject("Rain");
      lh->RainParticles->SetActive(false);
    }
    // 95 frames of 0.02 s make 1.9 s, when the cover must still be up. Ten more bring the time to
    // 2.1 s, past the 2 s mark.
    for (int i = 0; i < 95; ++i) w.Frame(0.02);
    EXPECT_TRUE(loading->ActiveSelf()) << "too early";
    for (int i = 0; i < 10; ++i) w.Frame(0.02);
    const std::string label = std::string(c.Passenger ? "passenger" : "parking") +
                              (c.Sunny ? " sunny" : "") + (c.Rainy ? " rainy" : "");
    EXPECT_FLOAT_EQ(lh->CityEnvDirectionalLight->Intensity, c.Intensity) << label;
    EXPECT_EQ(lh->CityEnvDirectionalLight->Shadows, c.Shadows) << label;
    EXPECT_EQ(Sky::Of(w).Material->Name, c.Sky) << label;
    EXPECT_EQ(lh->RainParticles->ActiveSelf(), c.Rain) << label;
    EXPECT_FALSE(loading->ActiveSelf()) << label;
  }
}

TEST_F(ParkingLevel, TrafficOffHidesTrafficAndTheArrowIsLeftAloneOutsidePassengerLevels) {
  // Traffic is switched off and the arrow on. The arrow setting is on deliberately: it must have
  // no effect in a parking level, so UseArrow stays false and the arrow object stays hidden.
  gm->UpdateTrafficStatus(0);
  gm->UpdateArrowStatus(1);
  Build();
  // These can still be assigned after Build() because the settings are not applied until 2 s of
  // game time have passed. The checks at 1.9 s and 2.1 s bracket that moment.
  handler->Traffic = &Make("Traffic");
  handler->Arrow = &Make("Arrow");
  handler->Arrow->SetActive(false);
  Seconds(1.9);
  EXPECT_TRUE(handler->Traffic->ActiveSelf());
  Seconds(0.2);
  EXPECT_FALSE(handler->Traffic->ActiveSelf());
  EXPECT_FALSE(handler->Arrow->ActiveSelf());
  EXPECT_FALSE(handler->UseArrow);
}

// The level data works here with no game manager, handler or bus. The markers are hidden through
// their common parent, so only the parent's state is checked.
TEST(ParkingLevelData, ChangeEndPointColorHidesEveryMarkerAndPaintsEveryOutline) {
  World world;
  ParkingLevelData& data = world.CreateObject("Level").AddComponent<ParkingLevelData>();
  data.TransBusesMainObject = &world.CreateObject("Markers");
  data.Yellow = Material::Make("Yellow", Color::Yellow());
  for (int i = 0; i < 3; ++i) {
    world.CreateObject("Marker", data.TransBusesMainObject);
    data.ParkingPointMesh.push_back(&world.CreateObject("Outline").AddComponent<MeshRenderer>());
  }
  data.ChangeEndPointColor();
  EXPECT_FALSE(data.TransBusesMainObject->ActiveSelf());
  for (MeshRenderer* r : data.ParkingPointMesh) EXPECT_EQ(r->Material, data.Yellow);
}

}  // namespace
}  // namespace sb::testing
