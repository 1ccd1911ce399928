// How a vehicle's body sways on its springs as it is driven: outwards in a turn, nose down
// under braking, nose up under throttle; the wheels stay where they are.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/animation/animator.h"
#include "platform/engine/world.h"
#include "platform/render/model_library.h"
#include "platform/render/model_poser.h"
#include "platform/render/model_renderer.h"

namespace sb {
namespace {

const std::filesystem::path kModels = std::filesystem::path(SB_SOURCE_DIR) / "data/models";

struct Drive {
  const char* Name;
  float StartSpeed;  // m/s
  float Acceleration;
  float TurnRate;  // degrees a second, > 0 to the right
  int RollSign;    // > 0: roof towards the right
  int PitchSign;   // > 0: nose down
};

TEST(BodySway, LeansOutOfTurnsDipsUnderBrakingAndRisesUnderThrottle) {
  ModelLibrary library(kModels);
  const ModelMesh* mesh = library.Find("bus_classic");
  ASSERT_NE(mesh, nullptr);
  const int wheel = mesh->FindNode("wheel_fr");
  ASSERT_GE(wheel, 0);
  for (const Drive& d :
       {Drive{"left turn", 9, 0, -25, 1, 0}, Drive{"right turn", 9, 0, 25, -1, 0},
        Drive{"braking", 12, -5, 0, 0, 1}, Drive{"throttle", 2, 2, 0, 0, -1},
        Drive{"reversing, braking", -4, 3, 0, 0, -1}, Drive{"cruising", 10, 0, 0, 0, 0}}) {
    SCOPED_TRACE(d.Name);
    World world;
    GameObject& bus = world.CreateObject("Bus");
    const auto& look = bus.AddComponent<ModelRenderer>();
    ModelPoser poser;
    const float dt = 1.0f / 60;
    float speed = d.StartSpeed;
    float heading = 0;
    Vector3 at;
    const ModelPoser::Pose* pose = nullptr;
    for (int frame = 0; frame < 90; ++frame) {  // a second and a half: past the first frames
      bus.GetTransform().SetPositionAndRotation(at, Quaternion::Euler(0, heading, 0));
      pose = &poser.Update(look, *mesh, {frame * dt, dt, false});
      speed += d.Acceleration * dt;
      heading += d.TurnRate * dt;
      at += bus.GetTransform().Forward() * (speed * dt);
    }
    const auto sign = [](float v) { return std::fabs(v) < 0.3f ? 0 : (v > 0 ? 1 : -1); };
    EXPECT_EQ(sign(pose->Roll), d.RollSign) << pose->Roll;
    EXPECT_EQ(sign(pose->Pitch), d.PitchSign) << pose->Pitch;
    EXPECT_LE(std::fabs(pose->Roll), ModelPoser::kMaxRoll);
    // The body really moves that way: its roof and its nose.
    const Vector3 roof = pose->Nodes[0].TransformPoint({0, 3.2f, 0.5f});
    const Vector3 nose = pose->Nodes[0].TransformPoint({0, 1.2f, 6});
    if (d.RollSign != 0) {
      EXPECT_EQ(sign(roof.x * 10), d.RollSign) << roof.x;
    }
    if (d.PitchSign != 0) {
      EXPECT_EQ(sign((1.2f - nose.y) * 10), d.PitchSign) << nose.y;
    }
    // The wheels do not sway with it.
    const Vector3 hub = pose->Nodes[static_cast<std::size_t>(wheel)].TransformPoint({});
    EXPECT_NEAR(hub.y, mesh->Nodes[static_cast<std::size_t>(wheel)].Pivot.y, 1e-4f);
  }
}

}  // namespace
}  // namespace sb

namespace sb {
namespace {

// A signal head lights the one lamp its animator says, and only that one.
TEST(SignalHead, LightsTheLampOfItsState) {
  ModelLibrary library(kModels);
  const ModelMesh* mesh = library.Find("traffic_light");
  ASSERT_NE(mesh, nullptr);
  World world;
  GameObject& head = world.CreateObject("Head");
  auto& lamps = head.AddComponent<Animator>();
  const auto& look = head.AddComponent<ModelRenderer>();
  ModelPoser poser;
  const Lamp kinds[] = {Lamp::SignalRed, Lamp::SignalAmber, Lamp::SignalGreen};
  const char* flags[] = {"Red", "Amber", "Green"};
  for (int lit = 0; lit < 3; ++lit) {
    for (int k = 0; k < 3; ++k) lamps.SetBool(flags[k], k == lit);
    const std::uint32_t on = poser.Update(look, *mesh, {lit * 0.5, 0.5f, false}).Lamps;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ((on >> static_cast<unsigned>(kinds[k])) & 1u, k == lit ? 1u : 0u)
          << flags[lit] << " shows " << flags[k];
    }
  }
}

}  // namespace
}  // namespace sb
