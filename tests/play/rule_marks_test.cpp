// The marks that show the rules on the road: the bay's corner marks, the stop's filling band.

#include <gtest/gtest.h>

#include "platform/render/mesh_renderer.h"
#include "play/back_parking_detection.h"
#include "play/bay_marks.h"
#include "play/stop_progress.h"
#include "play_fixture.h"

namespace sb::testing {
namespace {

class RuleMarks : public PlayWorld {};

// Each mark turns green exactly while its own corner's sensor sees it, and back when the sensor
// sees the ground again; a miss keeps what the rule keeps.
TEST_F(RuleMarks, EachBayMarkShowsWhatItsOwnSensorReports) {
  auto& physics = world.Services().Add<Physics>(std::make_unique<ScriptedPhysics>());
  BayMarks* marks = nullptr;
  Collider* fl = nullptr;
  Collider* ground = nullptr;
  {
    World::BuildScope scope(world);
    Player& bus = Bus();
    GameObject& sensor = Make("SensorFR", &bus.Object(), {1.2f, 0.6f, 5.5f});
    auto& detection = sensor.AddComponent<BackParkingDetection>();
    detection.Player = &bus;
    detection.FR = true;
    GameObject& bay = Make("Bay");
    marks = &bay.AddComponent<BayMarks>();
    const char* tags[] = {"FL", "FR", "BL", "BR"};
    for (int i = 0; i < 4; ++i) {
      GameObject& mark = Make(tags[i], &bay);
      mark.SetTag(tags[i]);
      auto& paint = mark.AddComponent<MeshRenderer>();
      paint.Material = marks->Waiting;
      marks->Marks[static_cast<std::size_t>(i)] = &paint;
      if (i == 1) fl = &mark.AddComponent<BoxCollider>();
    }
    ground = &Make("Ground").AddComponent<BoxCollider>();
  }
  const auto colour = [&](int corner) {
    return marks->Marks[static_cast<std::size_t>(corner)]->Material->Color;
  };
  struct Step {
    Collider* Hit;
    bool FrGreen;
  };
  for (const Step& s : {Step{nullptr, false}, Step{fl, true}, Step{nullptr, true},
                        Step{ground, false}, Step{fl, true}}) {
    physics.NextHit =
        s.Hit ? std::optional<RaycastHit>(RaycastHit{s.Hit, {}, {}, 1}) : std::nullopt;
    Steps(1);
    EXPECT_EQ(marks->ShowsAgreed(1), s.FrGreen) << (s.Hit ? s.Hit->Object().Name() : "miss");
    const Color fr = colour(1);
    const Color want = s.FrGreen ? BayMarks::kAgreedColor : BayMarks::kWaitingColor;
    EXPECT_FLOAT_EQ(fr.g, want.g);
    EXPECT_FLOAT_EQ(fr.b, want.b);
    for (int other : {0, 2, 3}) EXPECT_FALSE(marks->ShowsAgreed(other)) << other;
  }
  EXPECT_FLOAT_EQ(colour(0).b, 0.247f) << "#FFD23F while waiting";
  EXPECT_FLOAT_EQ(colour(1).r, 0.18f) << "#2EBF6B once agreed";
}

// The band on the road grows with the stop bar while the bus holds the stop, is empty at a
// stop the bus is not in, and starts again from nothing when the bus leaves and comes back.
TEST_F(RuleMarks, StopBandFillsWithTheBarOnlyAtTheStopBeingHeld) {
  Player* bus = nullptr;
  BoxCollider* stop = nullptr;
  StopProgress* held = nullptr;
  StopProgress* other = nullptr;
  {
    World::BuildScope scope(world);
    Ui();
    bus = &Bus();
    auto band = [&](BoxCollider& zone) -> StopProgress& {
      zone.Size = {4, 3, 12};
      auto& p = Make("StopProgress", &zone.Object()).AddComponent<StopProgress>();
      p.Zone = &zone.Object();
      p.Band = &Make("Band", &p.Object()).GetTransform();
      return p;
    };
    stop = &Volume("Stop1", "PickPoint", nullptr, {0, 0, 0});
    held = &band(*stop);
    other = &band(Volume("Stop2", "PickPoint", nullptr, {0, 0, 40}));
  }
  Steps(1);
  EXPECT_EQ(held->Fill(), 0);
  EXPECT_FALSE(held->Band->Object().ActiveSelf());
  Hold(*bus, *stop, 60);
  EXPECT_NEAR(held->Fill(), bus->ParkingImage->FillAmount, 0.011f);
  EXPECT_NEAR(held->Fill(), 0.6f, 0.02f);
  EXPECT_TRUE(held->Band->Object().ActiveSelf());
  EXPECT_NEAR(held->Band->LocalScale().z, held->Fill() * 12, 0.01f);
  EXPECT_NEAR(held->Band->LocalPosition().z, -6 + held->Fill() * 6, 0.01f) << "from the back";
  EXPECT_EQ(other->Fill(), 0);
  // Out of the stop the bar empties, and so does the band.
  bus->OnTriggerExit(*stop);
  bus->GetTransform().SetPosition({0, 0, 20});
  Steps(1);
  EXPECT_EQ(held->Fill(), 0);
  bus->GetTransform().SetPosition({0.5f, 0, 2});
  Hold(*bus, *stop, 10);
  EXPECT_NEAR(held->Fill(), 0.1f, 0.02f);
  // Held to the end, the stop is done: the band goes with the stop's hold.
  Hold(*bus, *stop, 100);
  EXPECT_EQ(held->Fill(), 0);
}

}  // namespace
}  // namespace sb::testing
