// The tutorial played to the end in each control type, as a player does it: the control type
// chosen in the menu settings, the taught controls worked with keys, gamepad, the on-screen
// widgets or tilt, and the course driven with the keys in real frames.
#include <gtest/gtest.h>

#include <string>

#include "platform/input/input.h"
#include "tests/scenes/scene_game.h"
#include "tutorial/tutorial_bay_marks.h"

namespace sb::testing {
namespace {

using Mode = VehicleControls::ControlMode;

Vector3 PositionOf(SceneGame& g, const std::string& path) {
  GameObject* o = g.Find(path);
  return o ? o->GetTransform().Position() : Vector3{};
}

float DistanceTo(SceneGame& g, const std::string& path) {
  Vector3 d = PositionOf(g, path) - g.Bus().GetTransform().Position();
  d.y = 0;
  return d.Magnitude();
}

// Teaches the steering control of `mode` with the widget (or tilt) that mode shows.
void SteerInMode(SceneGame& g, Mode mode) {
  switch (mode) {
    case Mode::TouchButtons:
      // The steer buttons are buttons: a press steers and its click counts.
      for (int press = 0; press < 3; ++press) {
        g.Keys().PressPointer(1, g.CentreOf("RightButton"));
        g.Run(0.1);
        EXPECT_GT(g.Bus().Steer, 0.5f);
        g.Keys().ReleasePointer(1);
        ASSERT_TRUE(g.Press("OnUIButtonClick", "2"));
        g.Run(0.1);
      }
      break;
    case Mode::SteeringWheel: {
      ASSERT_TRUE(g.IsActive("SteeringWheel"));
      EXPECT_FALSE(g.IsActive("RightButton"));
      for (int turn = 0; turn < 3; ++turn) {
        const Vector2 c = g.CentreOf("SteeringWheel");
        g.Keys().PressPointer(1, {c.x, c.y + 100});
        g.Run(0.05);
        for (Vector2 at : {Vector2{c.x + 70, c.y + 70}, Vector2{c.x + 100, c.y},
                           Vector2{c.x + 70, c.y - 70}, Vector2{c.x, c.y - 100}}) {
          g.Keys().PressPointer(1, at);
          g.Run(0.05);
        }
        g.Keys().ReleasePointer(1);
        g.Run(1);  // back to the centre
      }
      break;
    }
    case Mode::Tilt:
      EXPECT_FALSE(g.IsActive("SteeringWheel"));
      EXPECT_FALSE(g.IsActive("RightButton"));
      g.Keys().SetAccelerometer({0.4f, 0, -0.9f});
      g.Run(1);
      g.Keys().SetAccelerometer({0, 0, -1});
      break;
  }
}

TEST(TutorialDrive, EachControlTypeDrivesTheTutorialToTheEnd) {
  for (const Mode mode : {Mode::TouchButtons, Mode::SteeringWheel, Mode::Tilt}) {
    const int type = static_cast<int>(mode);
    SCOPED_TRACE(type);
    SceneGame g;
    g.GetWorld().LoadSceneNow("MainMenu");
    g.Run(0.2);
    ASSERT_TRUE(g.Press("OnSettingsClick"));
    ASSERT_TRUE(g.Press("OnSettingsTypeButtonClick", "1"));
    ASSERT_TRUE(g.Press("SetControl", std::to_string(type)));
    ASSERT_TRUE(g.Press("OnBackFromClick", "Settings"));
    g.Run(1);
    g.ChooseFirstLevel();
    ASSERT_TRUE(g.WaitScene("Tutorial", 12));
    ASSERT_TRUE(g.WaitActive("LetsGoButton", 30));
    ASSERT_TRUE(g.Press("OnLetsGoButtonClick"));
    ASSERT_TRUE(g.Press("OnEngineStartButtonClick"));

    // Gas by the keyboard (held, as a player holds it), the brake by the gamepad's trigger.
    ASSERT_TRUE(g.IsActive("Accelerator"));
    g.Keys().SetKey(Input::Key::Up, true);
    ASSERT_TRUE(g.WaitActive("Brake", 3)) << "holding Up does not teach the accelerator";
    g.Keys().SetKey(Input::Key::Up, false);
    for (int press = 0; press < 3; ++press) {
      g.Keys().SetAxis(Input::GamepadAxis::LeftTrigger, 1);
      g.Run(0.2);
      g.Keys().SetAxis(Input::GamepadAxis::LeftTrigger, 0);
      g.Run(0.2);
    }
    ASSERT_TRUE(g.IsActive("SteerButtons")) << "the gamepad's brake does not teach the brake";
    SteerInMode(g, mode);
    ASSERT_TRUE(g.IsActive("ChangeCameraButton")) << "the steering control was not learnt";
    g.Stop();
    ASSERT_TRUE(g.Press("OnChangeCameraButtonClick"));
    ASSERT_TRUE(g.IsActive("CheckPoint1"));

    for (const char* cp : {"CheckPoint1", "CheckPoint2"}) {
      ASSERT_TRUE(g.DriveTowards([&] { return PositionOf(g, cp); }, 20,
                                 [&] { return !g.IsActive(cp); }, 60))
          << cp;
    }
    // The pick-up point holds the bus until its bar is full, then the door opens for the
    // children, and the bus drives on after standing for a while.
    ASSERT_TRUE(g.IsActive("PickPoint"));
    ASSERT_TRUE(g.DriveTowards([&] { return PositionOf(g, "PickPoint"); }, 10,
                               [&] { return DistanceTo(g, "PickPoint") < 1.5f; }, 60));
    g.Stop();
    ASSERT_TRUE(g.WaitActive("OpenGateButton", 6));
    EXPECT_TRUE(g.BusIsHeld());
    ASSERT_TRUE(g.Press("OnOpenGateButtonClick"));
    ASSERT_TRUE(g.WaitActive("CheckPoint3", 30));
    EXPECT_FALSE(g.BusIsHeld());
    g.Run(5);
    const Vector3 before = g.Bus().GetTransform().Position();
    g.Keys().SetKey(Input::Key::Up, true);
    g.Run(3);
    // The dashboard reads the tutorial's bus as a level's reads its own.
    EXPECT_NE(g.TextOf("DashboardSpeedText"), "0");
    g.LetGo();
    EXPECT_GT(Vector3::Distance(g.Bus().GetTransform().Position(), before), 3)
        << "the bus does not move after the stop";

    ASSERT_TRUE(g.DriveTowards([&] { return PositionOf(g, "CheckPoint3"); }, 20,
                               [&] { return !g.IsActive("CheckPoint3"); }, 60));
    ASSERT_TRUE(g.IsActive("ParkingPoint"));
    // Lined up behind the bay first, as a driver would, then into it slowly, braking on its
    // centre.
    const Vector3 bay = PositionOf(g, "ParkingPoint");
    const Vector3 lineUp = bay - g.Find("ParkingPoint")->GetTransform().Forward() * 16;
    ASSERT_TRUE(g.DriveTowards([&] { return lineUp; }, 10,
                               [&] { return DistanceTo(g, "ParkingPoint") < 17.5f; }, 60));
    ASSERT_TRUE(g.DriveTowards([&] { return PositionOf(g, "ParkingPoint"); }, 6,
                               [&] { return DistanceTo(g, "ParkingPoint") < 0.3f; }, 60));
    g.Stop();
    ASSERT_TRUE(g.WaitActive("LevelCompleteCamera", 5))
        << "not parked: " << DistanceTo(g, "ParkingPoint") << " m from the bay";
    // Parked by its sensors: every corner mark shows its sensor's agreement.
    const auto* marks = g.Find("ParkingPoint")->GetComponent<TutorialBayMarks>();
    ASSERT_NE(marks, nullptr);
    for (int corner = 0; corner < 4; ++corner) EXPECT_TRUE(marks->ShowsAgreed(corner)) << corner;
    ASSERT_TRUE(g.WaitActive("DoubleRewardPanel", 15));
    ASSERT_TRUE(g.Press("OnCloseDoubleRewardPanel"));
    ASSERT_TRUE(g.Press("OnNextButtonClick"));
    ASSERT_TRUE(g.WaitScene("MainMenu", 10));
    EXPECT_EQ(g.Store().GetInt("Tutorial", 0), 1);
  }
}

}  // namespace
}  // namespace sb::testing
