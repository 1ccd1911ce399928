/*
 * Builds five simple scenes from the same few helpers and links them by name through their
 * buttons. Consent leads to Loading, whose timed bar goes on to MainMenu; from there the player
 * reaches GamePlay or Tutorial, and both lead back. Each builder makes its canvas first and then
 * hangs buttons and panels under it. Click handlers keep raw pointers to the world and to panels,
 * so those must outlive the buttons that use them.
 */
#include "scenes/placeholder_scene.h"

#include "platform/engine/world.h"
#include "platform/os/operating_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/placeholder_loading_bar.h"

namespace sb {
namespace {
constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kButtonSize{420, 120};
}  // namespace

GameObject& PlaceholderScene::Canvas(World& world, const std::string& name,
                                     const std::string& title) {
  GameObject& canvas = world.CreateObject(name);
  // Qualified because inside this class plain Canvas means the method, which hides the component
  // type.
  canvas.AddComponent<sb::Canvas>();
  canvas.AddComponent<RectTransform>().Stretch();
  GameObject& text = world.CreateObject("Title", &canvas);
  text.AddComponent<RectTransform>().Place({0.5f, 1.0f}, {0, -120}, {1200, 120});
  text.AddComponent<Text>(title);
  return canvas;
}

// Fills its parent with a mostly opaque black backdrop. It comes back active, so a caller that
// wants it closed at the start must hide it.
GameObject& PlaceholderScene::Panel(World& world, GameObject& parent, const std::string& name) {
  GameObject& panel = world.CreateObject(name, &parent);
  panel.AddComponent<RectTransform>().Stretch();
  panel.AddComponent<Image>().Color = sb::Color{0, 0, 0, 0.8f};
  return panel;
}

// The image and the button sit on one object and the label is a child stretched over it. The
// button is returned without an action; the caller binds one.
Button& PlaceholderScene::AddButton(World& world, GameObject& parent, const std::string& name,
                                    Vector2 at, const std::string& label) {
  GameObject& object = world.CreateObject(name, &parent);
  object.AddComponent<RectTransform>().Place(kCentre, at, kButtonSize);
  object.AddComponent<Image>();
  object.SetTag("PlaceholderButton");
  GameObject& text = world.CreateObject("Label", &object);
  text.AddComponent<RectTransform>().Stretch();
  text.AddComponent<Text>(label);
  return object.AddComponent<Button>();
}

void PlaceholderScene::LoadsScene(Button& button, World& world, const std::string& scene) {
  // The handler runs long after this call returns, so it holds a pointer to the world and its own
  // copy of the scene name instead of the reference parameters.
  World* w = &world;
  button.Bind("LoadScene", scene, [w, scene] { w->LoadScene(scene); });
}

void PlaceholderScene::BuildConsent(World& world) {
  GameObject& canvas = Canvas(world, "ConsentCanvas", "Consent");
  LoadsScene(AddButton(world, canvas, "ContinueButton", {0, 0}, "Continue"), world, "Loading");
  Button& info = AddButton(world, canvas, "InfoButton", {0, -200}, "About");
  // Drawn after the buttons, so while it is open it covers them.
  GameObject& panel = Panel(world, canvas, "InfoPanel");
  panel.SetActive(false);
  info.BindShow(panel);
  GameObject* p = &panel;
  // A child of the panel, so it appears and disappears together with it.
  AddButton(world, panel, "CloseInfoButton", {0, -300}, "Close").Bind("Hide", "InfoPanel", [p] {
    p->SetActive(false);
  });
}

void PlaceholderScene::BuildLoading(World& world) {
  GameObject& canvas = Canvas(world, "LoadingCanvas", "Loading");
  GameObject& bar = world.CreateObject("LoadingBar", &canvas);
  bar.AddComponent<RectTransform>().Place(kCentre, {0, -100}, {1200, 60});
  Image& image = bar.AddComponent<Image>();
  // Starts empty to match the "0%" label, before the first update has set either.
  image.FillAmount = 0;
  GameObject& label = world.CreateObject("LoadingText", &canvas);
  label.AddComponent<RectTransform>().Place(kCentre, {0, 0}, {600, 80});
  Text& text = label.AddComponent<Text>("0%");
  // Takes two seconds in all: after half a second the fill is 0.5 / 2.0 = 0.25 and the label reads
  // "25%".
  canvas.AddComponent<PlaceholderLoadingBar>(image, text, 2.0, "MainMenu");
}

void PlaceholderScene::BuildMainMenu(World& world) {
  GameObject& canvas = Canvas(world, "MenuCanvas", "Main menu");
  // The three buttons stand 150 apart and are 120 high, which leaves a gap of 30 between
  // neighbours.
  LoadsScene(AddButton(world, canvas, "PlayButton", {0, 150}, "Play"), world, "GamePlay");
  LoadsScene(AddButton(world, canvas, "TutorialButton", {0, 0}, "Tutorial"), world, "Tutorial");
  World* w = &world;
  AddButton(world, canvas, "QuitButton", {0, -150}, "Quit").Bind("Quit", [w] {
    // Without an operating system service the click does nothing.
    if (auto* os = w->Services().Get<OperatingSystem>()) os->Quit();
  });
}

void PlaceholderScene::BuildGamePlay(World& world) {
  GameObject& canvas = Canvas(world, "PlayCanvas", "Driving");
  Button& pause = AddButton(world, canvas, "PauseButton", {700, 400}, "Pause");
  GameObject& panel = Panel(world, canvas, "PausePanel");
  panel.SetActive(false);
  World* w = &world;
  GameObject* p = &panel;
  // Pausing shows the panel and stops scaled time; the two buttons on the panel are the ways out,
  // and each sets the scale back to 1.
  pause.Bind("OnPauseButtonClick", [w, p] {
    p->SetActive(true);
    w->GetTime().SetTimeScale(0);
  });
  AddButton(world, panel, "ResumeButton", {0, 100}, "Resume").Bind("OnResumeButtonClick", [w, p] {
    p->SetActive(false);
    w->GetTime().SetTimeScale(1);
  });
  Button& home = AddButton(world, panel, "HomeButton", {0, -100}, "Home");
  home.Bind("OnHomeButtonClick", [w] {
    // The time scale belongs to the world, not to the panel, so it is restored before leaving;
    // otherwise the pause could carry over into the menu.
    w->GetTime().SetTimeScale(1);
    w->LoadScene("MainMenu");
  });
}

void PlaceholderScene::BuildTutorial(World& world) {
  GameObject& canvas = Canvas(world, "TutorialCanvas", "Tutorial");
  LoadsScene(AddButton(world, canvas, "BackButton", {0, 0}, "Back"), world, "MainMenu");
}

}  // namespace sb
