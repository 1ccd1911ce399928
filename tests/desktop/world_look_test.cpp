// The 3D world as the player sees it: models drawn where the camera looks, and quality levels
// that really change what is drawn.

#include <gtest/gtest.h>

#include <memory>

#include "app/desktop_platform.h"
#include "platform/engine/world.h"
#include "platform/gl/framebuffer_reader.h"
#include "platform/gl/gl_renderer.h"
#include "platform/headless/headless_operating_system.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_renderer.h"
#include "platform/render/model_stand.h"

namespace sb {
namespace {

constexpr Color kStopGreen{0.18f, 0.75f, 0.42f, 1};

class WorldLook : public testing::Test {
 protected:
  void SetUp() override {
    try {
      platform = DesktopPlatform::Open(
          {.Window = {.Title = "test", .Width = 960, .Height = 540}, .AudioDriver = "dummy"});
    } catch (const SdlWindow::Error& e) {
      GTEST_SKIP() << e.what();
    }
    world = std::make_unique<World>();
    os = &static_cast<HeadlessOperatingSystem&>(
        world->Services().Add<OperatingSystem>(std::make_unique<HeadlessOperatingSystem>()));
    platform->AddPresentation(*world);
  }
  void TearDown() override {
    world.reset();  // before the window: the renderers need its context
    platform.reset();
  }

  // A bus at the origin facing +Z, a child in red beside its door, a green stop mark on its
  // left, seen from behind and above like the chase camera.
  void BuildStop() {
    World::BuildScope scope(*world);
    GameObject& eye = world->CreateObject("Camera");
    eye.AddComponent<Camera>();
    eye.GetTransform().SetPosition({0, 6, -16});
    eye.GetTransform().LookAt({0, 1.5f, 4});
    world->CreateObject("Sun").AddComponent<Light>().Object().GetTransform().LookAt(
        {0.3f, -1, 0.5f});
    GameObject& bus = world->CreateObject("Bus");
    bus.AddComponent<ModelRenderer>().Model = "bus_classic";
    GameObject& child = world->CreateObject("Child");
    auto& look = child.AddComponent<ModelRenderer>();
    look.Model = "child";
    look.Tint = {0.9f, 0.1f, 0.1f, 1};
    child.GetTransform().SetPosition({4, 0, 2});
    child.GetTransform().SetLocalScale({2.5f, 2.5f, 2.5f});  // big enough to hit with one pixel
    GameObject& mark = world->CreateObject("StopMark");
    auto& paint = mark.AddComponent<MeshRenderer>();
    paint.MeshShape = MeshRenderer::Shape::Quad;
    paint.Size = {4, 0, 6};
    paint.Material = Material::Make("bay_paint", kStopGreen);
    mark.GetTransform().SetPosition({-6, 0.02f, 4});
  }

  void Frame() {
    platform->PumpEvents(*world);
    platform->PrepareFrame();
    world->Frame(1.0 / 60);
    width = platform->Window().DrawableWidth();
    height = platform->Window().DrawableHeight();
    pixels = FramebufferReader::Read(width, height);
    platform->Present();
  }
  // The pixel where the camera sees the world point `p`.
  Color At(Vector3 p) const {
    const Camera* camera = Camera::Current(*world);
    const Transform& t = camera->Object().GetTransform();
    const Matrix4 vp = Matrix4::Perspective(camera->FieldOfView, static_cast<float>(width) / height,
                                            camera->NearClip, camera->FarClip) *
                       Matrix4::LookAlong(t.Position(), t.Forward(), t.Up());
    const auto& m = vp.m;
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    const int px = static_cast<int>((x / w * 0.5f + 0.5f) * width);
    const int py = static_cast<int>((0.5f - y / w * 0.5f) * height);
    const std::size_t i = (static_cast<std::size_t>(py) * width + px) * 4;
    return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, 1};
  }

  std::unique_ptr<DesktopPlatform> platform;
  std::unique_ptr<World> world;
  HeadlessOperatingSystem* os = nullptr;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

TEST_F(WorldLook, TheBusTheChildAndTheStopMarkAreDrawnWhereTheCameraLooks) {
  BuildStop();
  for (int q = 0; q <= 2; ++q) {
    os->SetQualityLevel(q);
    Frame();
    // School-bus yellow on the back of the bus, beside its emergency door.
    const Color bus = At({0.85f, 1.9f, -5.3f});
    EXPECT_GT(bus.r, 0.55f) << "quality " << q;
    EXPECT_GT(bus.g, 0.35f) << "quality " << q;
    EXPECT_LT(bus.b, 0.25f) << "quality " << q;
    // The child's red shirt (and bag).
    const Color shirt = At({4, 2.0f, 2});
    EXPECT_GT(shirt.r, 0.45f) << "quality " << q;
    EXPECT_LT(shirt.g, 0.25f) << "quality " << q;
    // The green stop mark on the road ahead.
    const Color mark = At({-6, 0.02f, 4});
    EXPECT_GT(mark.g, mark.r + 0.15f) << "quality " << q;
    EXPECT_GT(mark.g, mark.b + 0.1f) << "quality " << q;
  }
}

TEST_F(WorldLook, QualityLevelsChangeWhatIsDrawn) {
  {
    World::BuildScope scope(*world);
    GameObject& eye = world->CreateObject("Camera");
    eye.AddComponent<Camera>();
    eye.GetTransform().SetPosition({0, 3, 0});
    eye.GetTransform().LookAt({0, 3, 100});
    world->CreateObject("Sun").AddComponent<Light>().Object().GetTransform().LookAt(
        {0.3f, -1, 0.5f});
    // A street of houses and trees running away from the camera, 400 m long.
    for (int i = 0; i < 40; ++i) {
      for (float x : {-12.0f, 12.0f}) {
        GameObject& o = world->CreateObject("House");
        o.AddComponent<ModelRenderer>().Model = i % 2 ? "house" : "tree";
        o.GetTransform().SetPosition({x, 0, 10.0f * i});
      }
    }
  }
  GlRenderer::FrameStats at[3];
  for (int q = 0; q <= 2; ++q) {
    os->SetQualityLevel(q);
    Frame();
    at[q] = platform->Renderer()->LastFrame();
    EXPECT_EQ(platform->Renderer()->Quality().Level, q);
  }
  // Low draws nearer and casts no shadows; high draws furthest and shadows the most.
  EXPECT_LT(at[0].Objects, at[1].Objects);
  EXPECT_LT(at[1].Objects, at[2].Objects);
  EXPECT_LT(at[0].Draws, at[1].Draws);  // the shadow pass
  EXPECT_LT(at[0].Triangles, at[1].Triangles);
  EXPECT_LT(at[1].Triangles, at[2].Triangles);
}

TEST_F(WorldLook, TheStandDrawsTheTurningModelIntoItsPicture) {
  ModelStand* stand = nullptr;
  {
    World::BuildScope scope(*world);
    stand = &world->CreateObject("Stand").AddComponent<ModelStand>();
    stand->Model = "bus_flat";
    stand->Width = 320;
    stand->Height = 200;
  }
  Frame();
  ASSERT_TRUE(stand->Output);
  const Picture& p = *stand->Output;
  ASSERT_EQ(p.Pixels.size(), 320u * 200 * 4);
  EXPECT_GT(p.Revision, 0u);
  // A good part of the picture is the bus's yellow; the corners stay clear.
  std::size_t yellow = 0;
  for (std::size_t i = 0; i < p.Pixels.size(); i += 4) {
    yellow +=
        p.Pixels[i] > 130 && p.Pixels[i + 1] > 90 && p.Pixels[i + 2] < 80 && p.Pixels[i + 3] == 255;
  }
  EXPECT_GT(yellow, p.Pixels.size() / 4 / 10);
  EXPECT_EQ(p.Pixels[3], 0);
  EXPECT_EQ(p.Pixels[p.Pixels.size() - 1], 0);
}

}  // namespace
}  // namespace sb
