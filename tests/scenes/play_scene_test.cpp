// The play scene as the builders make it, played through its buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/text_fitter.h"
#include "platform/vehicle/gear_lever.h"
#include "platform/vehicle/hold_widget.h"
#include "play/brake_sound.h"
#include "play/glide.h"
#include "play/level_handler.h"
#include "play/parking_level_data.h"
#include "play/passenger_level_data.h"
#include "play/passenger_move.h"
#include "play/player.h"
#include "play/school_walk.h"
#include "play/stop_progress.h"
#include "play/target_camera.h"
#include "play/water_splash.h"
#include "tests/scenes/scene_game.h"

namespace sb::testing {
namespace {

TEST(PlayScene, IndicatorsSwitchOnAndOffAndTheHazardLightsTakeOver) {
  SceneGame g(nlohmann::json::object(), SceneGame::ReturningPlayer());
  g.PlayLevel(0, 1);
  if (::testing::Test::HasFatalFailure()) return;
  struct Step {
    const char* press;
    bool left, right, hazard;
  };
  for (const Step& s :
       {Step{"LeftIndicator", true, false, false}, Step{"LeftIndicator", false, false, false},
        Step{"RightIndicator", false, true, false}, Step{"Hazard", false, false, true},
        Step{"LeftIndicator", true, false, false}, Step{"Hazard", false, false, true},
        Step{"Hazard", false, false, false}}) {
    SCOPED_TRACE(s.press);
    ASSERT_TRUE(g.Press("Dashboard", s.press));
    g.Run(0.05);
    EXPECT_EQ(g.IsActive("LeftSignalGlow"), s.left);
    EXPECT_EQ(g.IsActive("RightSignalGlow"), s.right);
    EXPECT_EQ(g.IsActive("HazardLightGlow"), s.hazard);
  }
}

}  // namespace
}  // namespace sb::testing

namespace sb::testing {
namespace {

// The consent notice says the choice can be changed later in the settings: once consent was
// given, the privacy buttons of the menu and of the level's settings reopen the choices.
TEST(PrivacyButtons, ReopenTheConsentChoicesOnceConsentWasGiven) {
  nlohmann::json stored = SceneGame::ReturningPlayer();
  stored["ConsentSdk.Status"] = 3;
  SceneGame g({{"consent.region", "EEA"}}, stored);
  g.GetWorld().LoadSceneNow("MainMenu");
  g.Run(0.5);
  EXPECT_EQ(g.TextOf("PrivacyButton"), "Update GDPR Consent");
  ASSERT_TRUE(g.PressSoon("UpdateGdprConset"));
  g.Run(0.1);
  ASSERT_TRUE(g.IsActive("PrivacyOptionsForm"));
  ASSERT_TRUE(g.Press("ConsentAccept"));
  g.Run(0.5);
  EXPECT_TRUE(g.Os().OpenedUrls().empty()) << "the privacy page opened instead";

  g.PlayLevel(0, 1);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(g.Press("OnSettingsButtonClick"));
  ASSERT_TRUE(g.PressSoon("UpdateGdprConset"));
  g.Run(0.1);
  EXPECT_TRUE(g.IsActive("PrivacyOptionsForm"));
}

}  // namespace
}  // namespace sb::testing

namespace sb::testing {
namespace {

// Every on-screen control of the driving interface, in every control type and side, stands
// clear of every other: a press meant for one must never land on another.
TEST(ControlLayout, NoOnScreenControlOverlapsAnotherInAnyTypeOrSide) {
  SceneGame g(nlohmann::json::object(), SceneGame::ReturningPlayer());
  g.PlayLevel(1, 1);  // a parking level is ready to drive at once
  if (::testing::Test::HasFatalFailure()) return;
  GameObject* canvas = g.Find("VehicleControlsCanvas");
  ASSERT_NE(canvas, nullptr);
  for (int type = 0; type < 3; ++type) {
    for (int side = 0; side < 2; ++side) {
      SCOPED_TRACE("type " + std::to_string(type) + ", side " + std::to_string(side));
      // Chosen in the level's settings, as a player does; the layout follows on closing.
      ASSERT_TRUE(g.PressSoon("OnSettingsButtonClick"));
      ASSERT_TRUE(g.Press("OnSettingsTypeButtonClick", "1"));
      ASSERT_TRUE(g.Press("OnSetControlButtonClick", std::to_string(type)));
      ASSERT_TRUE(g.Press("OnSetControlSideButtonClick", std::to_string(side)));
      ASSERT_TRUE(g.Press("OnSettingsBackButtonClick"));
      g.Run(0.3);
      // The controls: what a press lands on (hold widgets, buttons, the gear lever).
      std::vector<GameObject*> controls;
      for (Component* c : canvas->GetComponentsInChildren<Component>()) {
        GameObject& o = c->Object();
        const bool control =
            dynamic_cast<HoldWidget*>(c) || dynamic_cast<Button*>(c) || dynamic_cast<GearLever*>(c);
        if (control && o.ActiveInHierarchy() && o.GetComponent<RectTransform>() &&
            std::find(controls.begin(), controls.end(), &o) == controls.end())
          controls.push_back(&o);
      }
      ASSERT_GE(controls.size(), 3u);
      // Nor does one crowd the clock's badge, which a player reads at a glance.
      const Rect clock = g.Find("TimerBadge")->GetComponent<RectTransform>()->CanvasRect();
      constexpr float kGap = 20;
      for (GameObject* control : controls) {
        const Rect r = control->GetComponent<RectTransform>()->CanvasRect();
        EXPECT_FALSE(r.Min.x < clock.Max.x + kGap && clock.Min.x < r.Max.x + kGap &&
                     r.Min.y < clock.Max.y + kGap && clock.Min.y < r.Max.y + kGap)
            << control->Path() << " crowds the clock";
      }
      for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
          GameObject& a = *controls[i];
          GameObject& b = *controls[j];
          if (a.IsDescendantOf(b) || b.IsDescendantOf(a)) continue;
          const Rect ra = a.GetComponent<RectTransform>()->CanvasRect();
          const Rect rb = b.GetComponent<RectTransform>()->CanvasRect();
          const bool overlap = ra.Min.x < rb.Max.x && rb.Min.x < ra.Max.x && ra.Min.y < rb.Max.y &&
                               rb.Min.y < ra.Max.y;
          EXPECT_FALSE(overlap) << a.Path() << " overlaps " << b.Path();
        }
      }
    }
  }
}

// A parking or multistorey level opens with its title and what the player must do on a card
// (their rules show no instruction panel, a passenger level's does), clear of the keys and the
// engine-start button around it; the card goes with that button once the engine runs.
TEST(OpeningBrief, ParkingAndMultistoreyLevelsSayWhatToDoUntilTheEngineStarts) {
  for (const int mode : {1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    SceneGame g(nlohmann::json::object(), SceneGame::ReturningPlayer());
    g.OpenLevel(mode, 1);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(g.WaitActive("EngineStartButton", 30));
    ASSERT_TRUE(g.RunUntil([&] { return !g.IsActive("LoadingPanel"); }, 5));
    g.Run(0.5);
    ASSERT_TRUE(g.IsActive("LevelBriefCard"));
    const auto* handler = g.GetWorld().FindObjectOfType<LevelHandler>();
    ASSERT_TRUE(handler && handler->ParkingLevelData);
    EXPECT_EQ(g.TextOf("LevelBriefTitle"), handler->ParkingLevelData->Object().Name());
    EXPECT_EQ(g.TextOf("LevelBriefText"), handler->ParkingLevelData->LevelInstruction);
    EXPECT_FALSE(handler->ParkingLevelData->LevelInstruction.empty());
    const Rect card = g.Find("LevelBriefCard")->GetComponent<RectTransform>()->CanvasRect();
    for (const char* other :
         {"LeftIndicatorButton", "HazardButton", "RightIndicatorButton", "EngineStartButton"}) {
      const Rect r = g.Find(other)->GetComponent<RectTransform>()->CanvasRect();
      EXPECT_FALSE(card.Min.x < r.Max.x && r.Min.x < card.Max.x && card.Min.y < r.Max.y &&
                   r.Min.y < card.Max.y)
          << "the brief overlaps " << other;
    }
    ASSERT_TRUE(g.Press("OnEngineStartButtonClick"));
    g.Run(0.3);
    EXPECT_FALSE(g.IsActive("LevelBriefCard"));
  }
  SceneGame g(nlohmann::json::object(), SceneGame::ReturningPlayer());
  g.OpenLevel(0, 1);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(g.Find("LevelBriefCard"), nullptr);
}

}  // namespace
}  // namespace sb::testing

namespace sb::testing {
namespace {

// Every bus puffs exhaust smoke while its engine runs, thicker under throttle, and its brake
// squeals when pressed at speed, in the play scene and in the tutorial.
TEST(BusEffects, SmokeAndBrakeSquealOnTheBusesOfTheScenes) {
  SceneGame g(nlohmann::json::object(), SceneGame::ReturningPlayer());
  g.PlayLevel(1, 1);
  if (::testing::Test::HasFatalFailure()) return;
  GameObject* exhaust = g.Bus().Object().FindChild("Exhaust");
  ASSERT_NE(exhaust, nullptr) << "the bus has no exhaust";
  const auto* smoke = exhaust->GetComponent<ParticleSystem>();
  g.Run(0.1);
  EXPECT_TRUE(smoke->IsPlaying());
  const int idle = smoke->MaxParticles;
  g.Keys().SetKey(Input::Key::Up, true);
  g.RunUntil([&] { return g.Bus().Speed() > 20; }, 15);
  EXPECT_GT(smoke->MaxParticles, idle);
  g.Keys().SetKey(Input::Key::Up, false);
  // The brake pedal pressed at speed, with a finger.
  g.Keys().PressPointer(1, g.CentreOf("Brake"));
  g.Run(0.1);
  const auto* squeal = g.Find("VehicleControlsCanvas/Brake")->GetComponent<AudioSource>();
  ASSERT_NE(squeal, nullptr);
  EXPECT_TRUE(squeal->IsPlaying());
  g.Keys().ReleasePointer(1);

  SceneGame tutorial;
  tutorial.GetWorld().LoadSceneNow("Tutorial");
  ASSERT_TRUE(tutorial.WaitActive("LetsGoButton", 30));
  ASSERT_TRUE(tutorial.Press("OnLetsGoButtonClick"));
  ASSERT_TRUE(tutorial.Press("OnEngineStartButtonClick"));
  tutorial.Run(0.1);
  GameObject* pipe = tutorial.Bus().Object().FindChild("Exhaust");
  ASSERT_NE(pipe, nullptr) << "the tutorial bus has no exhaust";
  EXPECT_TRUE(pipe->GetComponent<ParticleSystem>()->IsPlaying());
  EXPECT_NE(tutorial.Find("VehicleControlsCanvas/Brake")->GetComponent<BrakeSound>(), nullptr);
}

// The stop's progress bar is drawn on the play interface and fills while the bus holds a stop,
// and the stop's band on the road with it.
TEST(StopBar, IsOnTheInterfaceAndFillsWhileTheBusHoldsTheStop) {
  SceneGame g(nlohmann::json::object(), SceneGame::ReturningPlayer());
  g.PlayLevel(0, 1);
  if (::testing::Test::HasFatalFailure()) return;
  const PassengerLevelData* level = PassengerLevelData::Instance(g.GetWorld());
  ASSERT_TRUE(level && !level->Stops().empty());
  // Set down on the first stop (the drive there is the town's, not this test's).
  const Transform& stop = level->Stops()[0]->GetTransform();
  g.Bus().GetTransform().SetPositionAndRotation(stop.Position(), stop.Rotation());
  g.Run(0.5);
  GameObject* bar = g.Find("PlayCanvas/PlayPanel/ParkingImage");
  ASSERT_NE(bar, nullptr) << "no stop bar on the play interface";
  EXPECT_TRUE(bar->ActiveInHierarchy());
  const float part = bar->GetComponent<Image>()->FillAmount;
  EXPECT_GT(part, 0.1f);
  // The stop's band on the road shows the same hold.
  const GameObject* band = level->Stops()[0]->FindChild("StopProgress");
  ASSERT_NE(band, nullptr) << "no progress band at the stop";
  EXPECT_NEAR(band->GetComponent<StopProgress>()->Fill(), part, 0.011f);
  const Rect r = bar->GetComponent<RectTransform>()->CanvasRect();
  EXPECT_TRUE(r.Min.x >= 0 && r.Max.x <= 1920 && r.Min.y >= 0 && r.Max.y <= 1080);
  ASSERT_TRUE(g.WaitActive("OpenGateButton", 5));
  EXPECT_FALSE(bar->ActiveInHierarchy());
}

}  // namespace
}  // namespace sb::testing

namespace sb::testing {
namespace {

// True when `point` (world space) lies inside the box of `bus`'s body collider.
bool InsideBody(const GameObject& bus, Vector3 point) {
  const auto* box = bus.GetComponent<BoxCollider>();
  if (!box) return false;
  const Transform& t = bus.GetTransform();
  const Vector3 local = t.Rotation().Inverse() * (point - t.Position()) - box->Center;
  return std::fabs(local.x) < box->Size.x / 2 && std::fabs(local.y) < box->Size.y / 2 &&
         std::fabs(local.z) < box->Size.z / 2;
}

// Each press of the camera button changes the camera the scene is drawn through (the chase
// camera and the bus's own), round to the first; and no camera of the bus, nor the cut-scene
// cameras' starting and ending views, sits inside the bus's body.
TEST(Cameras, EachPressChangesTheViewAndNoneSitsInsideTheBus) {
  for (const bool tutorial : {false, true}) {
    SCOPED_TRACE(tutorial ? "tutorial" : "play");
    SceneGame g(nlohmann::json::object(), SceneGame::ReturningPlayer());
    if (tutorial) {
      g.GetWorld().LoadSceneNow("Tutorial");
      ASSERT_TRUE(g.WaitActive("LetsGoButton", 30));
      ASSERT_TRUE(g.Press("OnLetsGoButtonClick"));
      ASSERT_TRUE(g.Press("OnEngineStartButtonClick"));
      for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(g.PressSoon("OnUIButtonClick", std::to_string(i / 3)));
    } else {
      g.PlayLevel(1, 1);
    }
    if (::testing::Test::HasFatalFailure()) return;
    g.Run(0.2);
    const GameObject& bus = g.Bus().Object();
    std::vector<const Camera*> drawn{Camera::Current(g.GetWorld())};
    for (int press = 0; press < 6; ++press) {
      ASSERT_TRUE(g.PressSoon("OnChangeCameraButtonClick"));
      g.Run(0.1);
      const Camera* now = Camera::Current(g.GetWorld());
      ASSERT_NE(now, nullptr);
      EXPECT_NE(now, drawn.back()) << "press " << press << " changed nothing on screen";
      EXPECT_FALSE(InsideBody(bus, now->GetTransform().Position()))
          << now->Object().Path() << " is inside the bus";
      drawn.push_back(now);
      if (now == drawn.front()) break;  // round to the first
    }
    EXPECT_EQ(drawn.back(), drawn.front()) << "the cycle never came back to the first view";
    EXPECT_GE(drawn.size(), 4u);
    for (const char* view :
         {"PlayerCamera1", "ParkingPointTargetView", "LevelCompleteTargetView"}) {
      const GameObject* o = bus.FindDescendant(view);
      ASSERT_NE(o, nullptr) << view;
      EXPECT_FALSE(InsideBody(bus, o->GetTransform().Position())) << view << " is inside the bus";
    }
  }
}

}  // namespace
}  // namespace sb::testing

namespace sb::testing {
namespace {

// Driving into the pond splashes once, where the bus goes in, and the level fails.
TEST(Water, TheBusDrivingInSplashesWhereItGoesIn) {
  SceneGame g(nlohmann::json::object(), SceneGame::ReturningPlayer());
  g.PlayLevel(0, 1);
  if (::testing::Test::HasFatalFailure()) return;
  WaterSplash* pond = nullptr;
  for (GameObject* water : g.GetWorld().FindObjectsWithTag("Water")) {
    const Vector3 at = water->GetTransform().Position();
    if (std::fabs(at.x + 150) < 1 && std::fabs(at.z - 90) < 1)
      pond = water->GetComponent<WaterSplash>();
  }
  ASSERT_NE(pond, nullptr) << "no splash on the town's pond";
  ASSERT_NE(pond->Splash, nullptr);
  // Set down on the grass 14 m short of the pond's south shore, facing it; then a player's drive.
  g.Bus().GetTransform().SetPositionAndRotation({-150, 0.3f, 58}, Quaternion::Identity());
  g.Run(1);
  EXPECT_EQ(pond->Splashes(), 0);
  const int before = pond->Splash->PlayCount();
  ASSERT_TRUE(g.DriveTowards(
      [] {
        return Vector3{-150, 0, 120};
      },
      30, [&] { return pond->Splashes() > 0; }, 20))
      << "the bus never splashed; it stands at z " << g.Bus().GetTransform().Position().z;
  g.Run(1);
  EXPECT_EQ(pond->Splashes(), 1) << "one splash for one entry";
  EXPECT_EQ(pond->Splash->PlayCount(), before + 1);
  const Vector3 at = pond->Splash->GetTransform().Position();
  EXPECT_NEAR(at.x, -150, 3);
  EXPECT_NEAR(at.z, 72, 7) << "at the shore the bus drove in at";
  EXPECT_TRUE(g.IsActive("LevelFailPanel") || g.GetWorld().GetTime().TimeScale() == 0);
}

}  // namespace
}  // namespace sb::testing

namespace sb::testing {
namespace {

// Where a world point shows in a camera's picture at 16:9: x and y from −1 to 1 (y up), and
// whether it is in front of the camera at all.
struct OnScreen {
  float X = 0, Y = 0;
  bool Ahead = false;
};
OnScreen Project(const Transform& eye, Vector3 p, float fov = 60) {
  const Vector3 local = eye.Rotation().Inverse() * (p - eye.Position());
  const float h = std::tan(fov * 0.5f * 3.14159265f / 180);
  if (local.z <= 0.1f) return {};
  return {local.x / (local.z * h * 16 / 9), local.y / (local.z * h), true};
}

// Passenger level 3, a school level with both opening shots and the school cut-scene, played by
// a player who has got that far.
std::unique_ptr<SceneGame> PlaySchoolLevel() {
  nlohmann::json stored = SceneGame::ReturningPlayer();
  stored["PassengerLevel2IsLocked"] = 0;
  stored["PassengerLevel3IsLocked"] = 0;
  auto game = std::make_unique<SceneGame>(nlohmann::json::object(), stored);
  game->PlayLevel(0, 3);
  return game;
}

// Each cut-scene camera frames what it is there to show: in the picture, big enough to see and,
// for the opening shots, low enough that the level's instruction panel across the top third does
// not cover it.
TEST(Cameras, EveryCutSceneFramesItsSubject) {
  const std::unique_ptr<SceneGame> game = PlaySchoolLevel();
  if (::testing::Test::HasFatalFailure()) return;
  SceneGame& g = *game;
  World& w = g.GetWorld();
  const Player* bus = Player::Instance(w);
  const PassengerLevelData* level = PassengerLevelData::Instance(w);
  ASSERT_TRUE(bus && level && !level->Stops().empty());
  const Transform& b = bus->GetTransform();
  std::vector<Vector3> kids;
  const GameObject* waiting = level->Stops()[0]->FindChild("Passengers");
  ASSERT_NE(waiting, nullptr);
  // A child from its feet to the top of its head.
  const auto figure = [](std::vector<Vector3>& into, const GameObject& child) {
    into.push_back(child.GetTransform().Position());
    into.push_back(child.GetTransform().Position() + Vector3{0, 1.2f, 0});
  };
  for (int i = 0; i < waiting->ChildCount(); ++i) figure(kids, *waiting->Child(i));
  std::vector<Vector3> schoolKids;
  const GameObject* group = bus->DummyKidsToGoInSchool.at(2);
  for (int i = 0; i < group->ChildCount(); ++i) figure(schoolKids, *group->Child(i));
  const Vector3 door = b.TransformPoint({1.26f, 1.4f, 2.95f});
  std::vector<Vector3> body;
  for (float x : {-1.25f, 1.25f})
    for (float y : {0.3f, 3.4f})
      for (float z : {-5.3f, 6.2f}) body.push_back(b.TransformPoint({x, y, z}));
  struct Shot {
    const char* Name;
    const Transform* Eye;
    std::vector<Vector3> Subject;
    bool BelowPanel;
  };
  const Shot shots[] = {
      {"CutSceneCameraKids", &level->CutSceneCameraKids->GetTransform(), kids, true},
      {"CutSceneCameraDriver", &bus->CutSceneCameraDriver->GetTransform(), {door}, true},
      {"ParkingPointTargetView", bus->ParkingPointTargetView, {door}, false},
      {"DropPointTagetView", bus->DropPointTagetView, schoolKids, false},
      {"LevelCompleteTargetView", bus->LevelCompleteTargetView, body, false},
  };
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.Name);
    ASSERT_FALSE(s.Subject.empty());
    float top = -2, bottom = 2;
    for (Vector3 p : s.Subject) {
      const OnScreen at = Project(*s.Eye, p);
      EXPECT_TRUE(at.Ahead && std::fabs(at.X) < 0.95f && std::fabs(at.Y) < 0.95f)
          << "out of the picture at " << at.X << ", " << at.Y;
      top = std::max(top, at.Y);
      bottom = std::min(bottom, at.Y);
    }
    // A single point (the door) is checked for place only; a group must not be a speck.
    if (s.Subject.size() > 1) {
      EXPECT_GT(top - bottom, 0.2f) << "too small to make out";
    }
    if (s.BelowPanel) {
      EXPECT_LT(top, -0.12f) << "behind the instruction panel";
    }
  }
}

// The two cameras that glide from the player's view: the door camera at the first stop and the
// level-complete camera at the school. From each of the bus's four views, every step of the
// glide keeps clear of the bus's body, and where the glide stands when its shot ends (the
// level-complete camera's is the view the results are shown over) the subject is in the
// picture, with nothing solid between (a camera inside a building sees its wall first).
TEST(Cameras, TheGlidingCutScenesKeepClearAndEndOnTheirSubject) {
  const std::unique_ptr<SceneGame> game = PlaySchoolLevel();
  if (::testing::Test::HasFatalFailure()) return;
  SceneGame& g = *game;
  World& w = g.GetWorld();
  Player* bus = Player::Instance(w);
  const PassengerLevelData* level = PassengerLevelData::Instance(w);
  auto* physics = w.Services().Get<Physics>();
  ASSERT_TRUE(bus && level && physics && !level->Stops().empty() && level->DropPoint);
  bus->Object().GetComponent<Rigidbody>()->IsKinematic = true;
  Transform& b = bus->GetTransform();
  GameObject& probe = w.CreateObject("GlideProbe");
  struct Glide {
    const char* Name;
    const GameObject* Place;
    const TargetCamera* Camera;
    const Transform* Target;
    double Seconds;   // how long the shot lasts before the camera goes off
    Vector3 Subject;  // in the bus's frame
  };
  const Glide glides[] = {
      {"door camera",
       level->Stops()[0],
       bus->ParkingPointCamera,
       bus->ParkingPointTargetView,
       6,
       {1.26f, 1.4f, 2.95f}},
      {"level-complete camera",
       level->DropPoint,
       bus->LevelCompleteCamera,
       bus->LevelCompleteTargetView,
       3,
       {0, 1.6f, 0.5f}},
  };
  for (const Glide& glide : glides) {
    b.SetPositionAndRotation(glide.Place->GetTransform().Position(),
                             glide.Place->GetTransform().Rotation());
    physics->SyncTransforms();
    for (std::size_t v = 0; v < bus->PlayerCameras.size(); ++v) {
      SCOPED_TRACE(std::string(glide.Name) + " from view " + std::to_string(v + 1));
      Transform& eye = probe.GetTransform();
      const Transform& start = bus->PlayerCameras[v]->GetTransform();
      eye.SetPositionAndRotation(start.Position(), start.Rotation());
      float nearest = 1e9f;
      const int steps = static_cast<int>(glide.Seconds / Time::kFixedDeltaTime);
      for (int i = 0; i < steps; ++i) {
        if (glide.Camera->Focus) {
          GlideStepLookingAt(eye, *glide.Target, *glide.Camera->Focus, glide.Camera->Speed,
                             TargetCamera::kTurnFaster);
        } else {
          GlideStep(eye, *glide.Target, glide.Camera->Speed);
        }
        // How far the eye is from the body's box, in the bus's frame.
        const Vector3 local = b.Rotation().Inverse() * (eye.Position() - b.Position());
        const Vector3 out{std::max(std::fabs(local.x) - 1.25f, 0.0f),
                          std::max({0.3f - local.y, local.y - 3.4f, 0.0f}),
                          std::max({-5.3f - local.z, local.z - 6.2f, 0.0f})};
        nearest = std::min(nearest, out.Magnitude());
      }
      EXPECT_GT(nearest, 1.0f) << "the glide grazes the bus";
      const Vector3 subject = b.TransformPoint(glide.Subject);
      const OnScreen at = Project(eye, subject);
      EXPECT_TRUE(at.Ahead && std::fabs(at.X) < 0.8f && std::fabs(at.Y) < 0.8f)
          << "the subject ends out of the picture at " << at.X << ", " << at.Y;
      const Vector3 toEye = eye.Position() - subject;
      for (const RaycastHit& hit : physics->RaycastAll(subject, toEye, toEye.Magnitude())) {
        const GameObject& what = hit.HitCollider->Object();
        const bool busOrPeople = &what == &bus->Object() || what.GetComponentInParent<Player>() ||
                                 what.GetComponentInParent<PassengerMove>();
        EXPECT_TRUE(hit.HitCollider->IsTrigger || busOrPeople)
            << what.Path() << " stands between the camera and its subject";
      }
    }
  }
}

// The school cut-scene in the built town: with the bus at the "School" stop, the children
// shown by its door walk through the school gate into the school and are gone inside.
TEST(SchoolCutScene, TheChildrenWalkFromTheDoorThroughTheGateIntoTheSchool) {
  const std::unique_ptr<SceneGame> game = PlaySchoolLevel();
  if (::testing::Test::HasFatalFailure()) return;
  SceneGame& g = *game;
  World& w = g.GetWorld();
  Player* bus = Player::Instance(w);
  const PassengerLevelData* level = PassengerLevelData::Instance(w);
  ASSERT_TRUE(bus && level && level->DropPoint);
  const GameObject* path = w.FindObject("SchoolWalkingPath");
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->ChildCount(), 4);
  const Vector3 gate = path->Child(1)->GetTransform().Position();
  const Vector3 door = path->Child(3)->GetTransform().Position();
  bus->Object().GetComponent<Rigidbody>()->IsKinematic = true;
  bus->GetTransform().SetPositionAndRotation(level->DropPoint->GetTransform().Position(),
                                             level->DropPoint->GetTransform().Rotation());
  GameObject* group = bus->DummyKidsToGoInSchool.at(2);
  ASSERT_GT(group->ChildCount(), 0);
  group->SetActive(true);
  std::vector<float> nearestGate(static_cast<std::size_t>(group->ChildCount()), 1e9f);
  for (int k = 0; k < group->ChildCount(); ++k) {
    // They set off from beside the door, a few steps from the gate.
    EXPECT_LT(Vector3::Distance(group->Child(k)->GetTransform().Position(), gate), 6.0f);
  }
  ASSERT_TRUE(g.RunUntil(
      [&] {
        for (int k = 0; k < group->ChildCount(); ++k) {
          const Vector3 at = group->Child(k)->GetTransform().Position();
          auto& nearest = nearestGate[static_cast<std::size_t>(k)];
          nearest = std::min(nearest, std::hypot(at.x - gate.x, at.z - gate.z));
        }
        return SchoolWalk::AllInside(*group);
      },
      25));
  for (int k = 0; k < group->ChildCount(); ++k) {
    const GameObject& kid = *group->Child(k);
    SCOPED_TRACE(kid.Name());
    EXPECT_FALSE(kid.ActiveSelf());
    EXPECT_LT(nearestGate[static_cast<std::size_t>(k)], 0.8f);  // through the gate itself
    EXPECT_LT(Vector3::Distance(kid.GetTransform().Position(), door), 1.5f);
  }
}

// A failure's title names its reason and runs long ("Level failed: the bus went into the
// water"): it keeps the size of the time-up title, with room in its box for two of its lines
// (shrunk onto one line it read far smaller than its peers).
TEST(PlayScene, TheFailureTitleHasTheTitlesSizeAndRoomForTwoLines) {
  SceneGame g(nlohmann::json::object(), SceneGame::ReturningPlayer());
  g.OpenLevel(0, 1);
  if (::testing::Test::HasFatalFailure()) return;
  const auto text = [&](const char* path) -> const Text& {
    return *g.Find(path)->GetComponent<Text>();
  };
  const Text& failed = text("LevelFailPanelTitle");
  const Text& timeUp = text("TimeUpPanelTitle");
  EXPECT_EQ(failed.FontSize, timeUp.FontSize);
  EXPECT_EQ(failed.Face, Text::FontFace::Bold);
  for (const Text* title : {&failed, &timeUp}) {
    const Rect box = title->Object().GetComponent<RectTransform>()->CanvasRect();
    EXPECT_GE(box.Max.y - box.Min.y, 2 * title->FontSize * TextFitter::kLineHeight)
        << title->Object().Name();
  }
}

}  // namespace
}  // namespace sb::testing
