#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/desktop_platform.h"
#include "app/desktop_runner.h"
#include "platform/engine/world.h"
#include "platform/gl/framebuffer_reader.h"
#include "platform/gl/gl_renderer.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sky.h"
#include "platform/sdl/sdl_input.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pop_in.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_raycaster.h"

namespace sb {
namespace {

struct Rgb {
  int r, g, b;
};
void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A window on the test's display with the desktop's input, renderer and interface, and a
// canvas to put elements on.
class DesktopWindow : public testing::Test {
 protected:
  void SetUp() override {
    try {
      platform = DesktopPlatform::Open(
          {.Window = {.Title = "test", .Width = 960, .Height = 540}, .AudioDriver = "dummy"});
    } catch (const SdlWindow::Error& e) {
      GTEST_SKIP() << e.what();
    }
    world = std::make_unique<World>();
    world->Services().Add<Input>(platform->MakeInput());
    platform->AddPresentation(*world);
    World::BuildScope scope(*world);
    canvas = &world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>().Stretch();
  }
  void TearDown() override {
    world.reset();  // before the window: the renderers need its context
    platform.reset();
  }

  Image& AddImage(const char* name, GameObject& parent, Vector2 at, Vector2 size, Color color) {
    GameObject& o = world->CreateObject(name, &parent);
    o.AddComponent<RectTransform>().Place({0, 0}, at, size);
    Image& image = o.AddComponent<Image>();
    image.Color = color;
    return image;
  }

  // Runs one frame and reads what it drew, before it is shown.
  void Frame() {
    platform->PumpEvents(*world);
    platform->PrepareFrame();
    world->Frame(1.0 / 60);
    width = platform->Window().DrawableWidth();
    height = platform->Window().DrawableHeight();
    pixels = FramebufferReader::Read(width, height);
    platform->Present();
  }
  // The colour drawn at a canvas point.
  Rgb At(Vector2 canvasPoint) const {
    const Vector2 w = CanvasViewport(width, height).ToWindow(canvasPoint);
    return PixelAt(static_cast<int>(w.x), static_cast<int>(w.y));
  }
  Rgb PixelAt(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  // Pushes a left-button press or release at a canvas point, as the window would report it.
  void Mouse(Uint32 type, Vector2 canvasPoint) {
    const Vector2 w = platform->PointerViewport().ToWindow(canvasPoint);
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.windowID = SDL_GetWindowID(platform->Window().Native());
    e.button.x = static_cast<int>(w.x);
    e.button.y = static_cast<int>(w.y);
    SDL_PushEvent(&e);
  }
  void Key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.windowID = SDL_GetWindowID(platform->Window().Native());
    SDL_PushEvent(&e);
  }

  std::unique_ptr<DesktopPlatform> platform;
  std::unique_ptr<World> world;
  GameObject* canvas = nullptr;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

MATCHER_P(IsNear, want, "") {
  return std::abs(arg.r - want.r) <= 12 && std::abs(arg.g - want.g) <= 12 &&
         std::abs(arg.b - want.b) <= 12;
}

TEST_F(DesktopWindow, DrawsImagesWhereTheCanvasPutsThemAndNotHiddenPanels) {
  AddImage("Red", *canvas, {400, 300}, {200, 100}, Color::Red());
  Image& half = AddImage("Bar", *canvas, {1200, 300}, {400, 100}, Color::Green());
  half.FillAmount = 0.5f;
  GameObject& panel = world->CreateObject("Panel", canvas);
  panel.AddComponent<RectTransform>().Stretch();
  AddImage("Blue", panel, {960, 800}, {300, 200}, {0, 0, 1, 1});
  panel.SetActive(false);
  Frame();

  const Rgb red{255, 0, 0}, green{0, 255, 0};
  EXPECT_THAT(At({400, 300}), IsNear(red));
  EXPECT_THAT(At({400, 200}), testing::Not(IsNear(red)));  // below the button
  EXPECT_THAT(At({1100, 300}), IsNear(green));             // the filled left half
  EXPECT_THAT(At({1300, 300}), testing::Not(IsNear(green)));
  EXPECT_THAT(At({960, 800}), testing::Not(IsNear(Rgb{0, 0, 255})));

  panel.SetActive(true);
  Frame();
  EXPECT_THAT(At({960, 800}), IsNear(Rgb{0, 0, 255}));
}

TEST_F(DesktopWindow, TextIsDrawnInItsColourInsideItsRectangle) {
  GameObject& label = world->CreateObject("Label", canvas);
  label.AddComponent<RectTransform>().Place({0, 0}, {960, 540}, {800, 200});
  Text& text = label.AddComponent<Text>("HHHHHHHH");
  text.FontSize = 120;
  text.Color = {1, 1, 0, 1};
  Frame();
  int yellow = 0, outside = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb p = PixelAt(x, y);
      if (p.r < 200 || p.g < 200 || p.b > 60) continue;
      const auto c = CanvasViewport(width, height).ToCanvas({float(x), float(y)});
      (c && std::abs(c->x - 960) <= 400 && std::abs(c->y - 540) <= 100 ? yellow : outside)++;
    }
  }
  EXPECT_GT(yellow, 500);
  EXPECT_EQ(outside, 0);
}

TEST_F(DesktopWindow, TheWorldIsSeenThroughTheCameraAgainstTheSky) {
  {
    World::BuildScope scope(*world);
    auto sky = std::make_shared<Material>();
    sky->Color = sky->HorizonColor = {0.2f, 0.4f, 0.8f, 1};
    Sky::Of(*world).Material = sky;
    GameObject& eye = world->CreateObject("Camera");
    eye.AddComponent<Camera>();
    eye.GetTransform().SetPosition({0, 2, -10});
    eye.GetTransform().LookAt({0, 2, 0});
    GameObject& sun = world->CreateObject("Sun");
    sun.AddComponent<Light>();
    sun.GetTransform().LookAt({0, -1, 1});  // from behind the camera, downwards
    GameObject& box = world->CreateObject("Box");
    box.AddComponent<MeshRenderer>().Material = Material::Make("red", Color::Red());
    box.GetTransform().SetPosition({0, 2, 0});
    box.GetTransform().SetLocalScale({3, 3, 3});
    // A box off to the camera's right shows on the right of the screen.
    GameObject& right = world->CreateObject("Right");
    right.AddComponent<MeshRenderer>().Material = Material::Make("green", Color::Green());
    right.GetTransform().SetPosition({6, 2, 0});
    // Behind the camera: a solid collider without a mesh counts as a box, a trigger does not.
    world->CreateObject("Wall").AddComponent<BoxCollider>().Size = {4, 4, 1};
    world->CreateObject("Zone").AddComponent<BoxCollider>().IsTrigger = true;
    world->FindObject("Wall")->GetTransform().SetPosition({0, 0, -50});
    world->FindObject("Zone")->GetTransform().SetPosition({0, 0, -50});
  }
  Frame();
  const Rgb centre = PixelAt(width / 2, height / 2);
  EXPECT_GT(centre.r, 100);
  EXPECT_LT(centre.g, 40);
  EXPECT_THAT(PixelAt(width / 2, 5), IsNear(Rgb{51, 102, 204}));  // sky above
  const Rgb ground = PixelAt(width / 2, height - 5);
  EXPECT_GT(ground.g, ground.b);  // the ground below
  bool greenOnTheRight = false;
  for (int x = width / 2; x < width && !greenOnTheRight; ++x) {
    const Rgb p = PixelAt(x, height / 2);
    greenOnTheRight = p.g > 100 && p.r < 40;
  }
  EXPECT_TRUE(greenOnTheRight);
  // The two meshes and the ground; the wall behind the camera is not sent to be drawn.
  EXPECT_EQ(platform->Renderer()->LastFrame().Objects, 3u);
  EXPECT_GE(platform->Renderer()->LastFrame().Culled, 1u);
}

TEST_F(DesktopWindow, AMousePressAndReleaseOnAButtonClicksIt) {
  Button& button = AddImage("Play", *canvas, {500, 500}, {300, 150}, Color::Red())
                       .Object()
                       .AddComponent<Button>();
  int clicks = 0;
  button.Bind("Play", [&] { ++clicks; });
  Frame();  // awake

  Mouse(SDL_MOUSEBUTTONDOWN, {500, 500});
  Frame();
  EXPECT_EQ(clicks, 0);  // a press alone does nothing yet…
  ASSERT_EQ(world->Services().Get<Input>()->Pointers().size(), 1u);  // …but is held
  EXPECT_NEAR(world->Services().Get<Input>()->Pointers()[0].Position.x, 500, 3);
  Mouse(SDL_MOUSEBUTTONUP, {520, 480});
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(world->Services().Get<Input>()->Pointers().empty());

  // Sliding off before letting go cancels; a quick tap inside one frame still counts.
  Mouse(SDL_MOUSEBUTTONDOWN, {500, 500});
  Mouse(SDL_MOUSEBUTTONUP, {1500, 900});
  Frame();
  EXPECT_EQ(clicks, 1);
  Mouse(SDL_MOUSEBUTTONDOWN, {450, 450});
  Mouse(SDL_MOUSEBUTTONUP, {450, 450});
  Frame();
  EXPECT_EQ(clicks, 2);

  // A locked button takes no clicks.
  button.Interactable = false;
  Mouse(SDL_MOUSEBUTTONDOWN, {500, 500});
  Mouse(SDL_MOUSEBUTTONUP, {500, 500});
  Frame();
  EXPECT_EQ(clicks, 2);
}

TEST_F(DesktopWindow, ButtonsAreRoundedAndShowWhenTheyAreHeldDownOrLocked) {
  Image& image = AddImage("Go", *canvas, {500, 500}, {400, 200}, Color::Green());
  image.CornerRadius = 40;
  Button& button = image.Object().AddComponent<Button>();
  Frame();
  const Rgb green{0, 255, 0};
  EXPECT_THAT(At({500, 500}), IsNear(green));
  EXPECT_THAT(At({304, 596}), testing::Not(IsNear(green)));  // a corner, cut round
  EXPECT_THAT(At({304, 500}), IsNear(green));                // the straight edge

  // Held down: smaller about its centre and darker, back to itself once let go.
  Mouse(SDL_MOUSEBUTTONDOWN, {500, 500});
  Frame();
  EXPECT_TRUE(button.IsPressed());
  EXPECT_THAT(At({500, 500}), IsNear(Rgb{0, 217, 0}));
  EXPECT_THAT(At({306, 500}), testing::Not(IsNear(Rgb{0, 217, 0})));  // the edge moved in
  Mouse(SDL_MOUSEBUTTONUP, {500, 500});
  Frame();
  EXPECT_FALSE(button.IsPressed());
  EXPECT_THAT(At({306, 500}), IsNear(green));

  // Locked: faded over what is behind it.
  button.Interactable = false;
  Frame();
  const Rgb behind = At({1500, 900});
  auto faded = [](int over, int under) { return static_cast<int>(0.4 * over + 0.6 * under); };
  EXPECT_THAT(At({500, 500}),
              IsNear(Rgb{faded(0, behind.r), faded(255, behind.g), faded(0, behind.b)}));
}

TEST_F(DesktopWindow, APanelClosedByItsButtonFadesOutWhileTheGameSeesItGone) {
  world->Services().Add<TweenManager>(std::make_unique<TweenManager>(*world));
  Image& under = AddImage("Under", *canvas, {960, 540}, {600, 300}, Color::Green());
  Button& behind = under.Object().AddComponent<Button>();
  GameObject& panel = world->CreateObject("Panel", canvas);
  panel.AddComponent<RectTransform>().Stretch();
  Image& card = AddImage("Card", panel, {960, 540}, {400, 200}, Color::Red());
  card.Object().AddComponent<PopIn>();
  Image& close = AddImage("Close", panel, {200, 200}, {150, 150}, Color::White());
  close.Object().AddComponent<Button>().Bind("Close", [&] { panel.SetActive(false); });
  for (int i = 0; i < 30; ++i) Frame();  // grown into place
  const Rgb red{255, 0, 0}, green{0, 255, 0};
  ASSERT_THAT(At({960, 540}), IsNear(red));

  Mouse(SDL_MOUSEBUTTONDOWN, {200, 200});
  Mouse(SDL_MOUSEBUTTONUP, {200, 200});
  for (int i = 0; i < 6; ++i) Frame();  // a tenth of a second
  // Gone for the game at once: hidden, and a press reaches what lies under it.
  EXPECT_FALSE(panel.ActiveSelf());
  EXPECT_EQ(UiRaycaster(*world).ButtonAt({960, 540}), &behind);
  // Still seen, fading: neither its own red nor the green under it yet.
  const Rgb leaving = At({960, 540});
  EXPECT_GT(leaving.r, 40);
  EXPECT_THAT(leaving, testing::Not(IsNear(red)));
  EXPECT_THAT(leaving, testing::Not(IsNear(green)));
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_THAT(At({960, 540}), IsNear(green));
  EXPECT_EQ(card.Object().GetTransform().LocalScale().x, 1);

  // Shown again, it grows back into place whole.
  panel.SetActive(true);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_THAT(At({960, 540}), IsNear(red));
}

TEST_F(DesktopWindow, EscapePressesThePauseButtonAndArrowsAreHeld) {
  Button& pause = AddImage("Pause", *canvas, {1800, 1000}, {100, 100}, Color::White())
                      .Object()
                      .AddComponent<Button>();
  int paused = 0;
  pause.Bind("OnPauseButtonClick", [&] { ++paused; });
  Frame();
  Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  Key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  Frame();
  EXPECT_EQ(paused, 1);
  EXPECT_TRUE(world->Services().Get<Input>()->GetKey(Input::Key::Up));
  Frame();
  EXPECT_EQ(paused, 1);  // once per press, not per frame
  Key(SDL_KEYUP, SDL_SCANCODE_UP);
  Frame();
  EXPECT_FALSE(world->Services().Get<Input>()->GetKey(Input::Key::Up));
}

TEST_F(DesktopWindow, ClosingTheWindowEndsTheRun) {
  DesktopRunner runner(*world, *platform);
  runner.RunFrame();
  EXPECT_FALSE(runner.Finished());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  runner.RunFrame();
  EXPECT_TRUE(runner.Finished());
}

}  // namespace
}  // namespace sb
