/*
 * Feeds pointers, keys, tilt and gamepad axes into a virtual input and checks what arrives at the
 * bus as throttle, brake, steering and gear, and which handlers hear of it. Input set by a test
 * takes effect in the next Frame, while MoveGearLever, Click and the registration of a vehicle are
 * checked without one. Each test makes its own bus, since some need to act before it exists. The
 * last two tests use the same setup for the chase camera.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/virtual_input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/dashboard_button.h"
#include "platform/vehicle/gear_lever.h"
#include "platform/vehicle/pedal.h"
#include "platform/vehicle/steer_button.h"
#include "platform/vehicle/steering_wheel.h"
#include "tests/vehicle/bus_fixture.h"

namespace sb {
namespace {

// The bus (no ground needed) and a canvas with every on-screen control.
class VehicleControlsTest : public BusFixture {
 protected:
  VehicleControlsTest() {
    // Input first: the controls read it at the start of the frame.
    input = &world.Services().Add<Input>(std::make_unique<VirtualInput>());
    // The base fixture has already added the controls, ahead of the input. Removing and adding
    // them again puts them behind it, and `controls` must be set anew because the old pointer
    // refers to the removed service.
    world.Services().Remove<VehicleControls>();
    controls = &world.Services().Add<VehicleControls>(std::make_unique<VehicleControls>());
    // Kinds and sides are assigned after their components are added, but still inside this scope.
    World::BuildScope scope(world);
    canvas = &world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // Keeps the default kind, as `left` below keeps its default side; the tests count on these
    // being the accelerator and the left.
    gas = &Widget<Pedal>("Gas", {1700, 200});
    brake = &Widget<Pedal>("Brake", {1500, 200});
    brake->PedalKind = Pedal::Kind::Brake;
    left = &Widget<SteerButton>("LeftButton", {150, 200});
    right = &Widget<SteerButton>("RightButton", {350, 200});
    right->ButtonSide = SteerButton::Side::Right;
    wheel = &Widget<SteeringWheel>("Steering", {300, 300});
    GameObject& gear = Element("Gear", {1850, 500}, {80, 300});
    lever = &gear.AddComponent<GearLever>();
    horn = &Widget<DashboardButton>("HornButton", {960, 100});
    horn->ButtonKind = DashboardButton::Kind::Horn;
  }

  // Centred on `at`.
  GameObject& Element(const char* name, Vector2 at, Vector2 size = {160, 160}) {
    GameObject& o = world.CreateObject(name, canvas);
    // Anchored to the canvas's lower left corner, so `at` uses the same coordinates as the pointer
    // positions in the tests.
    o.AddComponent<RectTransform>().Place({0, 0}, at, size);
    o.AddComponent<Image>();
    return o;
  }
  template <class W>
  W& Widget(const char* name, Vector2 at) {
    return Element(name, at).AddComponent<W>();
  }
  // A display frame of 1/60 s, unlike Seconds in the base fixture, which advances by the fixed
  // physics step.
  void Frame() { world.Frame(1.0 / 60); }

  VirtualInput* input = nullptr;
  GameObject* canvas = nullptr;
  Pedal *gas = nullptr, *brake = nullptr;
  SteerButton *left = nullptr, *right = nullptr;
  SteeringWheel* wheel = nullptr;
  GearLever* lever = nullptr;
  DashboardButton* horn = nullptr;
};

// Records what the hooks report.
struct Listener : Component {};

TEST_F(VehicleControlsTest, PointerHoldsPedalsThroughTheInterfaceAndReportsThePedal) {
  MakeBus();
  std::vector<std::string> pressed;
  GameObject& game = world.CreateObject("Game");
  controls->AddPedalHandler(game.AddComponent<Listener>(),
                            [&](const std::string& n) { pressed.push_back(n); });
  input->PressPointer(1, {1700, 200});  // on the accelerator
  Frame();
  EXPECT_TRUE(gas->IsHeld());
  EXPECT_EQ(car->Throttle, 1);
  input->PressPointer(2, {1500, 200});  // the brake too, with a second finger
  Frame();
  EXPECT_EQ(car->Brake, 1);
  // The accelerator was held through both frames but is listed once: a handler hears the press,
  // not the holding.
  EXPECT_EQ(pressed, (std::vector<std::string>{"Gas", "Brake"}));
  input->ReleasePointer(1);
  // Pointer 2 is still down, so this moves it instead of starting a new press.
  input->PressPointer(2, {1700, 200});  // sliding onto the accelerator does not press it
  Frame();
  EXPECT_FALSE(gas->IsHeld());
  EXPECT_EQ(car->Throttle, 0);
  input->ReleasePointer(2);
  Frame();
  EXPECT_EQ(car->Brake, 0);
}

TEST_F(VehicleControlsTest, ControlModeDecidesWhatSteers) {
  MakeBus();
  right->SetHeld(true);
  Frame();
  EXPECT_EQ(car->Steer, 1);

  controls->SetControlMode(world, VehicleControls::ControlMode::SteeringWheel);
  EXPECT_FALSE(right->Object().ActiveSelf());
  EXPECT_TRUE(wheel->Object().ActiveSelf());
  // Steering is the angle as a share of MaxAngle, negative to the left, so half the range gives
  // -0.5. The wheel is held as well, because a released one turns back to the centre.
  wheel->SetAngle(-wheel->MaxAngle / 2);
  wheel->SetHeld(true);
  Frame();
  // The right button is still marked as held from before the mode changed; now hidden, it must not
  // add to the steering.
  EXPECT_FLOAT_EQ(car->Steer, -0.5f);

  controls->SetControlMode(world, VehicleControls::ControlMode::Tilt);
  EXPECT_FALSE(wheel->Object().ActiveSelf());
  EXPECT_FALSE(left->Object().ActiveSelf());
  input->SetAccelerometer({0.25f, 0, -0.9f});
  Frame();
  // A sideways tilt of 0.25 steers by 0.5, twice the reading.
  EXPECT_FLOAT_EQ(car->Steer, 0.5f);

  // Keyboard and gamepad steer in every mode.
  input->SetAccelerometer({0, 0, -1});
  // The tilt was levelled first, so the full left lock can come only from the key.
  input->SetKey(Input::Key::Left, true);
  Frame();
  EXPECT_EQ(car->Steer, -1);
  input->SetKey(Input::Key::Left, false);
  input->SetAxis(Input::GamepadAxis::RightTrigger, 0.6f);
  Frame();
  EXPECT_FLOAT_EQ(car->Throttle, 0.6f);
  EXPECT_EQ(car->Steer, 0);
}

TEST_F(VehicleControlsTest, SteeringWheelTurnsWithTheDragAndReturnsToCentre) {
  MakeBus();
  controls->SetControlMode(world, VehicleControls::ControlMode::SteeringWheel);
  const Vector2 c{300, 300};                // the wheel's centre
  // Y grows upwards, so this is 60 px above the centre; the next position is 60 px to its right,
  // which makes 90 degrees clockwise.
  input->PressPointer(1, {c.x, c.y + 60});  // top of the wheel
  Frame();
  input->PressPointer(1, {c.x + 60, c.y});  // a quarter turn clockwise
  Frame();
  EXPECT_NEAR(wheel->Angle(), 90, 0.5f);
  EXPECT_NEAR(car->Steer, 90 / wheel->MaxAngle, 0.01f);
  input->ReleasePointer(1);
  for (int i = 0; i < 30; ++i) Frame();
  // Exactly 0 after half a second: the wheel has to arrive at the centre, not just creep towards
  // it.
  EXPECT_EQ(wheel->Angle(), 0);
}

TEST_F(VehicleControlsTest, GearLeverPositionsAndHook) {
  struct Case {
    float value;
    GearLever::Position position;
  };
  // The values sit on the borders: drive is the very bottom only, 0.01 is already neutral, 0.5
  // still is, and 0.51 is reverse.
  for (const Case c :
       {Case{0, GearLever::Position::Drive}, Case{0.01f, GearLever::Position::Neutral},
        Case{0.5f, GearLever::Position::Neutral}, Case{0.51f, GearLever::Position::Reverse},
        Case{1, GearLever::Position::Reverse}}) {
    EXPECT_EQ(GearLever::PositionOf(c.value), c.position) << c.value;
  }
  std::vector<float> heard;
  GameObject& game = world.CreateObject("Game");
  controls->AddGearLeverHandler(game.AddComponent<Listener>(),
                                [&](float v) { heard.push_back(v); });
  // The lever itself moves without a bus, hence the true result.
  ASSERT_TRUE(controls->MoveGearLever(0.3f));
  EXPECT_TRUE(heard.empty());  // no player vehicle yet: the hooks stay quiet

  MakeBus();
  controls->MoveGearLever(0.8f);
  EXPECT_EQ(car->CurrentGear(), CarController::kReverseGear);
  // Neutral is a state apart from the gear number, so both are checked.
  EXPECT_FALSE(car->IsNeutral());
  controls->MoveGearLever(0.3f);
  EXPECT_TRUE(car->IsNeutral());
  // A drag down past the bottom of the lever is drive.
  input->PressPointer(1, {1850, 400});
  Frame();
  input->PressPointer(1, {1850, 300});
  Frame();
  EXPECT_EQ(lever->Lever()->Value(), 0);
  EXPECT_FALSE(car->IsNeutral());
  EXPECT_EQ(car->CurrentGear(), 0);
  // Two moves by call, one press and one drag. The move made before the bus existed is not among
  // them.
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[0], 0.8f);
  EXPECT_EQ(heard[1], 0.3f);
  EXPECT_NEAR(heard[2], 1 / 6.0f, 1e-3f);  // where the press landed: 50 of 300 px
  EXPECT_EQ(heard[3], 0.0f);
}

TEST_F(VehicleControlsTest, DashboardButtonsReportTheirPressAndHandlersGoWithTheirOwner) {
  MakeBus();
  std::vector<std::string> heard;
  GameObject& game = world.CreateObject("Game");
  controls->AddDashboardHandler(game.AddComponent<Listener>(), [&](DashboardButton& b) {
    heard.emplace_back(DashboardButton::KindName(b.ButtonKind));
  });
  // The fixture adds no Button to the horn, yet the object must have one, bound to the name of its
  // kind.
  Button* button = horn->Object().GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->IsBoundTo("Dashboard", "Horn"));
  button->Click();
  EXPECT_EQ(heard, (std::vector<std::string>{"Horn"}));
  // A handler lives as long as the component it was registered with. Once the owner is gone, the
  // second click must reach nobody and the count stays at 1.
  world.Destroy(game);
  Frame();
  button->Click();
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(VehicleControlsTest, HeldAutomationInputAndPlayerVehicleRegistration) {
  std::vector<std::string> registered;
  GameObject& game = world.CreateObject("Game");
  controls->AddPlayerVehicleHandler(game.AddComponent<Listener>(), [&](CarController& c) {
    registered.push_back(c.Object().Name());
  });
  // The handler has to be in place before this call, because the bus registers while it is being
  // built.
  MakeBus();
  EXPECT_EQ(registered, (std::vector<std::string>{"Bus"}));
  EXPECT_EQ(controls->PlayerVehicle(), car);
  controls->HoldInput(VehicleControls::Axis::Throttle, 0.7f);
  controls->HoldInput(VehicleControls::Axis::Steer, -0.25f);
  Frame();
  // A second frame shows that a held value stays in force and is not used up by the first.
  Frame();
  EXPECT_FLOAT_EQ(car->Throttle, 0.7f);
  EXPECT_FLOAT_EQ(car->Steer, -0.25f);
  // An empty value lets go of the axis; no pedal is pressed, so the throttle falls back to 0.
  controls->HoldInput(VehicleControls::Axis::Throttle, std::nullopt);
  Frame();
  EXPECT_EQ(car->Throttle, 0);
  // Switching the bus off is enough for it to stop counting as the player's vehicle; it need not
  // be destroyed.
  car->Object().SetActive(false);
  EXPECT_EQ(controls->PlayerVehicle(), nullptr);
}

TEST_F(VehicleControlsTest, ChaseCameraFollowsBehindAndOrbitsByDragging) {
  StaticBox("Ground", {0, -0.5f, 0}, {100, 1, 100});
  MakeBus({0, 0.1f, 0}, Quaternion::Euler(0, 90, 0));  // facing +X
  // Covers x from -500 to 500 and y from 250 to 750, so both ends of the drag below lie inside it.
  GameObject& area = Element("DragArea", {0, 500}, {1000, 500});
  GameObject& cam = world.CreateObject("VehicleCamera");
  auto& chase = cam.AddComponent<ChaseCamera>();
  chase.Target = &car->Object();
  chase.DragArea = &area;
  for (int i = 0; i < 60; ++i) Frame();
  const Vector3 p = cam.GetTransform().Position();
  // The bus stands near the origin facing +X, so behind it means negative X.
  EXPECT_NEAR(p.x, -chase.Distance, 0.5f);
  EXPECT_NEAR(p.y, chase.Height + car->GetTransform().Position().y, 0.5f);
  EXPECT_GT(cam.GetTransform().Forward().x, 0.8f);  // looking at the bus
  input->PressPointer(5, {100, 700});
  Frame();
  input->PressPointer(5, {460, 700});  // 360 px: 90 degrees round
  Frame();
  EXPECT_NEAR(chase.OrbitYaw(), 90, 0.5f);
  input->ReleasePointer(5);
  // Five seconds without a finger down, enough for the orbit to die away.
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_NEAR(chase.OrbitYaw(), 0, 1.0f);  // swung back behind
}

// In the car park the chase camera stays on the bus's side of a wall behind it and under the
// deck above; in the open it keeps its distance whatever stands there.
TEST_F(VehicleControlsTest, ChaseCameraKeepsClearOfWallsAndTheDeckAbove) {
  StaticBox("Ground", {0, -0.5f, 0}, {100, 1, 100});
  StaticBox("Wall", {0, 2, -8}, {20, 4, 0.4f});                // 8 m behind the bus
  // Its underside is at 3.45 - 0.15 = 3.3 and it reaches from z = -30 to -5, so a camera 10 behind
  // and 3.5 up would end up in it.
  StaticBox("DeckAbove", {0, 3.45f, -17.5f}, {20, 0.3f, 25});  // over the camera's usual place
  MakeBus({0, 0.1f, 0}, Quaternion::Euler(0, 0, 0));           // facing +Z
  GameObject& cam = world.CreateObject("VehicleCamera");
  auto& chase = cam.AddComponent<ChaseCamera>();
  chase.Target = &car->Object();
  chase.Distance = 10;
  chase.Height = 3.5f;
  // Two seconds let the camera come to rest after each change, so the checks see where it stays
  // and not where it passes.
  auto settle = [&] {
    for (int i = 0; i < 120; ++i) Frame();
    return cam.GetTransform().Position();
  };
  EXPECT_LT(settle().z, -9.5f);  // through the wall: the setting is off
  chase.KeepClear = true;
  const Vector3 clear = settle();
  EXPECT_GT(clear.z, -7.8f + 0.2f);  // in front of the wall's face, its margin short of it
  // The upper limit is the wall's near face at -8 + 0.2 = -7.8 plus a margin; this one keeps the
  // camera from being pulled in too close to the bus.
  EXPECT_LT(clear.z, -5);
  // Without the wall only the deck restricts the camera. The Height of 3.5 would put it above the
  // underside, so it has to come lower while staying behind the bus.
  world.Destroy(*world.FindObject("Wall"));
  const Vector3 under = settle();
  EXPECT_LT(under.y, 3.3f);  // below the deck's underside
  EXPECT_LT(under.z, -2);
}

}  // namespace
}  // namespace sb
