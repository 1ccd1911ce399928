#include "scenes/play_interface_builder.h"

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "menu/privacy_handler.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/icon.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/dashboard_button.h"
#include "platform/vehicle/gear_lever.h"
#include "platform/vehicle/pedal.h"
#include "platform/vehicle/steer_button.h"
#include "platform/vehicle/steering_wheel.h"
#include "play/brake_sound.h"
#include "play/dashboard_reactions.h"
#include "play/horn.h"
#include "play/play_scene_ui.h"
#include "scenes/control_look.h"
#include "scenes/dashboard_gauges.h"
#include "scenes/interface_art.h"
#include "scenes/ui_builder.h"

namespace sb {
namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kButton{360, 110};
constexpr Color kGlowColor = UiPalette::Glow;
constexpr Color kBackdrop = UiPalette::Dim;
constexpr Color kResultsVeil{UiPalette::Dim.r, UiPalette::Dim.g, UiPalette::Dim.b, 0.45f};
// The results and the popups stand right of the big banner the ads show at the bottom left.
constexpr float kPopupX = 180;
constexpr Vector2 kDoorPrompt = ControlLook::kDoorPrompt;
constexpr Vector2 kEngineStartAt{0, -230};
// A level's brief: under the indicator keys, over the roof of the bus the chase view shows.
constexpr Vector2 kBriefAt{0, 185};

enum class Tone { Go, Stop, Choice, Quiet };

Color ColourOf(Tone tone) {
  switch (tone) {
    case Tone::Go:
      return UiPalette::Go;
    case Tone::Stop:
      return UiPalette::Stop;
    case Tone::Choice:
      return UiPalette::Choice;
    case Tone::Quiet:
      return UiPalette::Raised;
  }
  return UiPalette::Go;
}

// What a button shows: its own word and icon where the name says more than the button does,
// otherwise the name without "Button", split into words.
struct Face {
  std::string Word;
  const char* Icon = nullptr;
  Tone Colour = Tone::Go;
};

Face FaceOf(const std::string& name) {
  struct Entry {
    const char* Name;
    const char* Word;
    const char* Icon;
    Tone Colour;
  };
  static const Entry kFaces[] = {
      {"PauseButton", "", Icon::Pause, Tone::Quiet},
      {"SettingsButton", "", Icon::Settings, Tone::Quiet},
      {"ChangeCameraButton", "CAMERA", Icon::Camera, Tone::Quiet},
      {"HeadlightsButton", "LIGHTS", Icon::Headlights, Tone::Quiet},
      {"OpenGateButton", "OPEN DOOR", Icon::Door, Tone::Go},
      {"AutoParkButton", "AUTO PARK", Icon::Parking, Tone::Choice},
      {"EngineStartButton", "START ENGINE", Icon::Engine, Tone::Go},
      {"ResumeButton", "RESUME", Icon::Play, Tone::Go},
      {"PauseReplayButton", "REPLAY", Icon::Replay, Tone::Choice},
      {"PauseHomeButton", "HOME", Icon::Home, Tone::Stop},
      {"LevelFailPanelReplayButton", "REPLAY", Icon::Replay, Tone::Go},
      {"LevelFailPanelHomeButton", "HOME", Icon::Home, Tone::Stop},
      {"TimeUpPanelReplayButton", "REPLAY", Icon::Replay, Tone::Go},
      {"TimeUpPanelHomeButton", "HOME", Icon::Home, Tone::Stop},
      {"SkipButton", "SKIP", Icon::Close, Tone::Stop},
      {"AutoParkYesButton", "YES", Icon::Video, Tone::Go},
      {"SkipAutoParkButton", "NO", Icon::Close, Tone::Stop},
      {"SettingsBackButton", "Back", Icon::Back, Tone::Stop},
      {"SoundPageTab", "Sound", Icon::Sound, Tone::Choice},
      {"ControlsPageTab", "Controls", Icon::Buttons, Tone::Choice},
      {"GraphicsPageTab", "Graphics", Icon::Graphics, Tone::Choice},
      {"SoundOnButton", "On", Icon::Sound, Tone::Choice},
      {"SoundOffButton", "Off", Icon::SoundOff, Tone::Choice},
      {"PrivacyButton", "Privacy Policy", Icon::Privacy, Tone::Choice},
      {"MoreGamesButton", "More Games", Icon::More, Tone::Choice},
      {"TouchControlButton", "Buttons", Icon::Buttons, Tone::Choice},
      {"SteeringControlButton", "Wheel", Icon::Wheel, Tone::Choice},
      {"TiltControlButton", "Tilt", Icon::Tilt, Tone::Choice},
      {"LeftControlButton", "Left", Icon::Left, Tone::Choice},
      {"RightControlButton", "Right", Icon::Right, Tone::Choice},
      {"LowButton", "Low", Icon::Graphics, Tone::Choice},
      {"MediumButton", "Medium", Icon::Graphics, Tone::Choice},
      {"HighButton", "High", Icon::Graphics, Tone::Choice},
      {"TrafficButton", "Traffic", Icon::Traffic, Tone::Choice},
      {"MapButton", "Minimap", Icon::Map, Tone::Choice},
      {"ArrowButton", "Guide arrow", Icon::Arrow, Tone::Choice},
      {"RateUsButton", "RATE US", Icon::Star, Tone::Go},
      {"CloseFeedbackButton", "LATER", Icon::Close, Tone::Quiet},
      {"GetRewardButton", "WATCH VIDEO", Icon::Video, Tone::Go},
      {"CloseDoubleRewardButton", "NO, THANKS", Icon::Close, Tone::Quiet},
      {"NextLevelButton", "NEXT", Icon::Next, Tone::Go},
      {"RestartButton", "RESTART", Icon::Replay, Tone::Choice},
      {"LevelCompleteHomeButton", "HOME", Icon::Home, Tone::Stop},
  };
  for (const Entry& e : kFaces) {
    if (name == e.Name) return {e.Word, e.Icon, e.Colour};
  }
  std::string base = name;
  if (base.ends_with("Button")) base.resize(base.size() - 6);
  std::string label;
  for (char c : base) {
    if (std::isupper(static_cast<unsigned char>(c)) && !label.empty()) label += ' ';
    label += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return {label};
}

struct Ui {
  World& world;
  PlaySceneUI& ui;

  GameObject& Element(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 at,
                      Vector2 size, bool active = true) {
    GameObject& o = world.CreateObject(name, &parent);
    o.AddComponent<RectTransform>().Place(anchor, at, size);
    o.SetActive(active);
    return o;
  }
  // A full-screen panel that blocks what is behind it.
  GameObject& Panel(const std::string& name, GameObject& parent, bool active = false) {
    GameObject& o = world.CreateObject(name, &parent);
    o.AddComponent<RectTransform>().Stretch();
    o.AddComponent<Image>().Color = kBackdrop;
    o.SetActive(active);
    return o;
  }
  Text& Label(const std::string& name, GameObject& parent, Vector2 at, std::string value = "",
              Vector2 anchor = kCentre) {
    return SizedLabel(name, parent, at, {900, 80}, std::move(value), anchor);
  }
  Text& SizedLabel(const std::string& name, GameObject& parent, Vector2 at, Vector2 size,
                   std::string value, Vector2 anchor = kCentre,
                   float fontSize = UiBuilder::kBodyFontSize) {
    GameObject& o = Element(name, parent, anchor, at, size);
    Text& text = o.AddComponent<Text>(std::move(value));
    text.FontSize = fontSize;
    return text;
  }
  // A lit indicator; a thin bar under the button it marks unless given another size.
  GameObject& Marker(const std::string& name, GameObject& parent, Vector2 at, bool active = false,
                     Vector2 size = {220, 14}) {
    return ControlLook::Lamp(parent, name, at, active, size);
  }
  // A pointing hand under a button's corner, its finger on the button: "press here".
  GameObject& Hand(const std::string& name, GameObject& parent, Vector2 at) {
    GameObject& o = Element(name, parent, kCentre, at, {90, 90}, false);
    Text& hand = o.AddComponent<Text>();
    hand.Icon = Icon::Hand;
    hand.FontSize = 72;
    hand.Face = Text::FontFace::Bold;  // on a faint shadow, so it reads over the street
    return o;
  }
  GameObject& Button(const std::string& name, GameObject& parent, Vector2 at,
                     const std::string& operation, const std::string& argument,
                     std::function<void()> call, Vector2 anchor = kCentre, Vector2 size = kButton) {
    const Face face = FaceOf(name);
    GameObject& o = Element(name, parent, anchor, at, size);
    Image& image = o.AddComponent<Image>();
    image.Color = ColourOf(face.Colour);
    image.CornerRadius = UiBuilder::kButtonRadius;
    image.Shadow = UiBuilder::kButtonShadow;
    o.AddComponent<sb::Button>().Bind(operation, argument, std::move(call));
    GameObject& label = Element(name + "Label", o, kCentre, {0, 0}, size);
    label.GetComponent<RectTransform>()->Stretch(10);
    Text& text = label.AddComponent<Text>(face.Word);
    text.FontSize = UiBuilder::kButtonFontSize;
    text.Face = Text::FontFace::Bold;
    if (face.Icon) text.Icon = face.Icon;
    return o;
  }
  // A rounded card behind a group, drawn before it; never takes a press.
  GameObject& Card(const std::string& name, GameObject& parent, Vector2 at, Vector2 size,
                   Color color = UiPalette::Panel, Vector2 anchor = kCentre) {
    GameObject& o = Element(name, parent, anchor, at, size);
    UiBuilder::AddPlate(o, color);
    return o;
  }
  Text& Title(const std::string& name, GameObject& parent, Vector2 at, std::string value,
              const char* icon = nullptr, Vector2 size = {1200, 110}) {
    Text& text =
        SizedLabel(name, parent, at, size, std::move(value), kCentre, UiBuilder::kTitleFontSize);
    text.Face = Text::FontFace::Bold;
    if (icon) text.Icon = icon;
    return text;
  }
  GameObject& Op(const std::string& name, GameObject& parent, Vector2 at,
                 const std::string& operation, void (PlaySceneUI::*f)(), Vector2 anchor = kCentre,
                 Vector2 size = kButton) {
    PlaySceneUI* u = &ui;
    return Button(
        name, parent, at, operation, "", [u, f] { (u->*f)(); }, anchor, size);
  }
  GameObject& OpArg(const std::string& name, GameObject& parent, Vector2 at,
                    const std::string& operation, void (PlaySceneUI::*f)(int), int value) {
    PlaySceneUI* u = &ui;
    return Button(name, parent, at, operation, std::to_string(value),
                  [u, f, value] { (u->*f)(value); });
  }
  // An on-screen control of the vehicle package, dressed by `dress` (ControlLook).
  template <class W>
  W& Widget(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 at, Vector2 size,
            const std::function<void(GameObject&)>& dress) {
    GameObject& o = Element(name, parent, anchor, at, size);
    dress(o);
    return o.AddComponent<W>();
  }
  RectTransform& Placement(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 at,
                           Vector2 size) {
    return *Element(name, parent, anchor, at, size).GetComponent<RectTransform>();
  }
};

// A popup's card and bold title, right of the big banner's slot.
GameObject& PopupCard(Ui& b, const std::string& name, GameObject& panel, float height, float y = 20,
                      float width = 800) {
  GameObject& card = b.Card(name + "Card", panel, {kPopupX, y}, {width, height});
  UiBuilder::PopIn(card);
  return card;
}

void BuildFlow(Ui& b, GameObject& canvas) {
  PlaySceneUI& ui = b.ui;
  ui.PlayPanel = &b.Element("PlayPanel", canvas, kCentre, {0, 0}, {1920, 1080}, false);
  // Along the top: the clock in the middle, pause and settings at the right, the camera and
  // lights under them; the top left stays clear for the banner.
  b.Op("PauseButton", *ui.PlayPanel, {-105, -75}, "OnPauseButtonClick",
       &PlaySceneUI::OnPauseButtonClick, {1, 1}, {130, 110});
  b.Op("SettingsButton", *ui.PlayPanel, {-255, -75}, "OnSettingsButtonClick",
       &PlaySceneUI::OnSettingsButtonClick, {1, 1}, {130, 110});
  b.Card("TimerBadge", *ui.PlayPanel, {0, -62}, {330, 104}, UiPalette::Panel, {0.5f, 1});
  ui.TimeText = &b.SizedLabel("TimeText", *ui.PlayPanel, {0, -60}, {300, 90}, "", {0.5f, 1}, 60);
  ui.TimeText->Face = Text::FontFace::Mono;
  ui.TimeText->Icon = Icon::Clock;
  b.Op("ChangeCameraButton", *ui.PlayPanel, {-170, -215}, "OnChangeCameraButtonClick",
       &PlaySceneUI::OnChangeCameraButtonClick, {1, 1}, {270, 110});
  // The number stands on a badge of its own: bare, it was lost against a bright street.
  b.Card("CameraNumberBadge", *ui.PlayPanel, {-355, -215}, {80, 90}, UiPalette::Panel, {1, 1});
  ui.CameraNumberText =
      &b.SizedLabel("CameraNumberText", *ui.PlayPanel, {-355, -215}, {80, 80}, "1", {1, 1});
  ui.CameraNumberText->Face = Text::FontFace::Mono;
  b.Op("HeadlightsButton", *ui.PlayPanel, {-170, -355}, "OnHeadlightsButtonClick",
       &PlaySceneUI::OnHeadlightsButtonClick, {1, 1}, {270, 110});
  ui.HeadlightButtonGlow =
      &b.Marker("HeadlightButtonGlow", *ui.PlayPanel, {800, 122}, false, {200, 10});
  // The stop and bay prompts sit right of the bus, which the chase view has in the middle, above
  // the lever and the pedals.
  ui.OpenGateButton =
      &b.Op("OpenGateButton", *ui.PlayPanel, kDoorPrompt, "OnOpenBusDoorButtonClick",
            &PlaySceneUI::OnOpenBusDoorButtonClick, kCentre, {340, 120});
  ui.OpenGateButton->SetActive(false);
  ui.AnimatedHandForDoor =
      &b.Hand("AnimatedHandForDoor", *ui.PlayPanel, {kDoorPrompt.x + 120, kDoorPrompt.y - 85});
  ui.AutoParkButton =
      &b.Op("AutoParkButton", *ui.PlayPanel, {kDoorPrompt.x, kDoorPrompt.y + 140},
            "OnAutoParkButtonClick", &PlaySceneUI::OnAutoParkButtonClick, kCentre, {340, 120});
  ui.AutoParkButton->SetActive(false);
  // The stop's progress, shared by the buses (one drives): it fills while the bus holds a stop,
  // school or bay. Clear: the dashboard's stop gauge shows it (DashboardGauges); drawn here too,
  // it was a bare bar over the bus.
  GameObject& stopBar =
      b.Element("ParkingImage", *ui.PlayPanel, kCentre, {0, 60}, {600, 36}, false);
  Image& fill = stopBar.AddComponent<Image>();
  fill.Color = Color{kGlowColor.r, kGlowColor.g, kGlowColor.b, 0};
  fill.CornerRadius = 18;
  fill.Fill = Image::FillMethod::Horizontal;
  fill.FillAmount = 0;
  fill.RaycastTarget = false;
  ui.MiniMapUI = &b.Element("MiniMapUI", *ui.PlayPanel, {0, 1}, {200, -280}, {320, 320}, false);

  ui.MobileDragPanel = &b.Element("MobileDragPanel", canvas, kCentre, {0, 100}, {1000, 500}, false);
  ui.EngineStartButton =
      &b.Op("EngineStartButton", canvas, kEngineStartAt, "OnEngineStartButtonClick",
            &PlaySceneUI::OnEngineStartButtonClick, kCentre, {480, 130});
  ui.EngineStartButton->SetActive(false);
  UiBuilder::PopIn(*ui.EngineStartButton);
  ui.AnimatedHandForEngine = &b.Hand("AnimatedHandForEngine", *ui.EngineStartButton, {200, -70});

  ui.InstructionPanel = &b.Panel("InstructionPanel", canvas);
  ui.InstructionPanel->GetComponent<Image>()->Color = Color{0, 0, 0, 0.2f};
  ui.InstructionPanel->GetComponent<Image>()->RaycastTarget = false;
  // Under the indicator keys, as tall as a title and two lines of words need.
  UiBuilder::PopIn(b.Card("InstructionCard", *ui.InstructionPanel, {0, 110}, {1400, 280}));
  ui.LevelTitleText =
      &b.Title("LevelTitleText", *ui.InstructionPanel, {0, 190}, "", Icon::Bus, {1300, 100});
  ui.InstructionText =
      &b.SizedLabel("InstructionText", *ui.InstructionPanel, {0, 60}, {1300, 140}, "");
  ui.InstructionText->FontSize = 40;

  ui.PausePanel = &b.Panel("PausePanel", canvas);
  PopupCard(b, "Pause", *ui.PausePanel, 640);
  b.Title("PauseTitle", *ui.PausePanel, {kPopupX, 250}, "Paused", Icon::Pause, {700, 110});
  b.Op("ResumeButton", *ui.PausePanel, {kPopupX, 90}, "OnResumeButtonClick",
       &PlaySceneUI::OnResumeButtonClick, kCentre, {440, 120});
  b.Op("PauseReplayButton", *ui.PausePanel, {kPopupX, -50}, "OnReplayButtonClick",
       &PlaySceneUI::OnReplayButtonClick, kCentre, {440, 120});
  b.Op("PauseHomeButton", *ui.PausePanel, {kPopupX, -190}, "OnHomeButtonClick",
       &PlaySceneUI::OnHomeButtonClick, kCentre, {440, 120});
  for (auto [field, name] : {std::pair{&ui.LevelFailPanel, "LevelFailPanel"},
                             std::pair{&ui.TimeUpPanel, "TimeUpPanel"}}) {
    const bool failed = field == &ui.LevelFailPanel;
    *field = &b.Panel(name, canvas);
    // The failure's title names its reason ("Level failed: the bus went into the water"): wide
    // and tall enough for two lines at the title's size, so it reads as big as "Time up".
    PopupCard(b, name, **field, 660, 20, 900);
    Text& title = b.Title(std::string(name) + "Title", **field, {kPopupX, 230},
                          failed ? "Level failed" : "Time up", failed ? Icon::Hazard : Icon::Clock,
                          {860, 170});
    if (failed) ui.LevelFailTitleText = &title;
    b.SizedLabel(std::string(name) + "Message", **field, {kPopupX, 100}, {720, 70},
                 failed ? "Keep the bus on the road and mind the children."
                        : "The clock ran out before the level was done.")
        .Color = UiPalette::Muted;
    b.Op(std::string(name) + "ReplayButton", **field, {kPopupX, -40}, "OnReplayButtonClick",
         &PlaySceneUI::OnReplayButtonClick, kCentre, {440, 120});
    b.Op(std::string(name) + "HomeButton", **field, {kPopupX, -180}, "OnHomeButtonClick",
         &PlaySceneUI::OnHomeButtonClick, kCentre, {440, 120});
  }
  ui.ExtraSecondsPopup = &b.Panel("ExtraSecondsPopup", canvas);
  PopupCard(b, "ExtraSeconds", *ui.ExtraSecondsPopup, 560);
  b.Title("ExtraSecondsTitle", *ui.ExtraSecondsPopup, {kPopupX, 210}, "Out of time!", Icon::Clock,
          {760, 110});
  b.SizedLabel("ExtraSecondsMessage", *ui.ExtraSecondsPopup, {kPopupX, 115}, {720, 80},
               "A video gives you 30 more seconds.")
      .Color = UiPalette::Muted;
  ui.RewardedInterTimerText =
      &b.SizedLabel("RewardedInterTimerText", *ui.ExtraSecondsPopup, {kPopupX, 20}, {720, 90}, "");
  ui.RewardedInterTimerText->Face = Text::FontFace::Mono;
  ui.RewardedInterTimerText->Icon = Icon::Video;
  ui.RewardedInterTimerText->Color = UiPalette::Coin;
  b.Op("SkipButton", *ui.ExtraSecondsPopup, {kPopupX, -130}, "OnSkipRewardedInterClick",
       &PlaySceneUI::OnSkipRewardedInterClick, kCentre, {440, 120});
  ui.AutoParkPanel = &b.Panel("AutoParkPanel", canvas);
  // As wide as the failure's card, so that its question has the titles' size on one line; the
  // two answers as tall as the other popups' buttons, clear of each other and of the edges.
  PopupCard(b, "AutoPark", *ui.AutoParkPanel, 480, 20, 900);
  b.Title("AutoParkQuestion", *ui.AutoParkPanel, {kPopupX, 165}, "Park the bus for you?",
          Icon::Parking, {860, 110});
  b.SizedLabel("AutoParkMessage", *ui.AutoParkPanel, {kPopupX, 70}, {720, 80},
               "Watch a video and the bus parks itself.")
      .Color = UiPalette::Muted;
  b.Op("AutoParkYesButton", *ui.AutoParkPanel, {kPopupX - 180, -80}, "OnAutoParkYesButtonClick",
       &PlaySceneUI::OnAutoParkYesButtonClick, kCentre, {320, 120});
  b.Op("SkipAutoParkButton", *ui.AutoParkPanel, {kPopupX + 180, -80}, "OnSkipAutoParkButtonClick",
       &PlaySceneUI::OnSkipAutoParkButtonClick, kCentre, {320, 120});
}

// The brief of a parking or multistorey level, in the look of the instruction card: on the
// engine-start button, whose rules show and hide it, under the indicator keys and low enough
// to leave most of the bus in sight.
void BuildBrief(Ui& b, const PlayInterfaceBuilder::Brief& brief) {
  GameObject& card =
      b.Card("LevelBriefCard", *b.ui.EngineStartButton, kBriefAt - kEngineStartAt, {1400, 190});
  b.Title("LevelBriefTitle", card, {0, 45}, brief.Title, brief.Icon, {1300, 80}).FontSize = 60;
  b.SizedLabel("LevelBriefText", card, {0, -42}, {1300, 90}, brief.Instruction).FontSize = 36;
}

RectTransform& RectOf(Component& widget) {
  return *widget.Object().GetComponent<RectTransform>();
}

// Indicators, hazard lights and the horn along the top of the screen, under their glows.
void BuildDashboardButtons(Ui& b, GameObject& controls) {
  using Kind = DashboardButton::Kind;
  for (auto [name, kind, x] : {std::tuple{"LeftIndicatorButton", Kind::LeftIndicator, -220.0f},
                               std::tuple{"HazardButton", Kind::Hazard, 0.0f},
                               std::tuple{"RightIndicatorButton", Kind::RightIndicator, 220.0f}}) {
    const Kind k = kind;
    b.Widget<DashboardButton>(name, controls, kCentre, {x, ControlLook::kDashboardKeyY},
                              ControlLook::kDashboardKeySize,
                              [k](GameObject& o) { ControlLook::DashboardKey(o, k); })
        .ButtonKind = kind;
  }
  Horn& horn =
      // Above the steering wheel's reach in the layouts that put it on the left.
      b.Widget<Horn>("HornButton", controls, {0, 0}, {150, 540}, ControlLook::kHornSize,
                     ControlLook::Horn);
  horn.Object().AddComponent<AudioSource>(std::make_shared<AudioClip>("horn"), true);
}

void BuildControls(Ui& b, GameObject& canvas) {
  PlaySceneUI& ui = b.ui;
  GameObject& controls = b.Element("VehicleControlsCanvas", canvas, kCentre, {0, 0}, {1920, 1080});
  controls.GetComponent<RectTransform>()->Stretch();
  controls.AddComponent<DashboardReactions>();
  ui.VehicleControlsCanvas = &controls;
  ControlLook::Dashboard(controls);
  const Vector2 pedal = ControlLook::kPedalSize;
  Pedal& gas = b.Widget<Pedal>("Gas", controls, {1, 0}, {-150, 170}, pedal,
                               [](GameObject& o) { ControlLook::Pedal(o, true); });
  ui.Gas = &RectOf(gas);
  Pedal& brake = b.Widget<Pedal>("Brake", controls, {1, 0}, {-350, 170}, pedal,
                                 [](GameObject& o) { ControlLook::Pedal(o, false); });
  brake.PedalKind = Pedal::Kind::Brake;
  // A squeal when the brake is pressed at speed.
  brake.Object().AddComponent<AudioSource>(std::make_shared<AudioClip>("brake", 1.0));
  brake.Object().AddComponent<BrakeSound>();
  ui.Brake = &RectOf(brake);
  // The lever reads drive at the top, neutral in the middle and reverse at the bottom; it
  // appears once the engine runs.
  Slider& slider = b.Widget<Slider>("Gear", controls, {1, 0}, {-550, 200}, ControlLook::kLeverSize,
                                    [](GameObject& o) { ControlLook::Dress(o); });
  slider.Orientation = Slider::Direction::TopToBottom;
  slider.Object().AddComponent<GearLever>();
  ui.Gear = &RectOf(slider);
  ui.Gear->Object().SetActive(false);
  ui.Steering =
      &RectOf(b.Widget<SteeringWheel>("Steering", controls, {0, 0}, {250, 250},
                                      ControlLook::kWheelSize, ControlLook::SteeringWheel));
  SteerButton& right =
      b.Widget<SteerButton>("RightButton", controls, {0, 0}, {400, 150}, ControlLook::kSteerKeySize,
                            [](GameObject& o) { ControlLook::SteerKey(o, true); });
  right.ButtonSide = SteerButton::Side::Right;
  ui.RightButton = &RectOf(right);
  ui.LeftButton = &RectOf(
      b.Widget<SteerButton>("LeftButton", controls, {0, 0}, {150, 150}, ControlLook::kSteerKeySize,
                            [](GameObject& o) { ControlLook::SteerKey(o, false); }));
  BuildDashboardButtons(b, controls);
  GameObject& refs = b.Element("ControlPlacements", controls, kCentre, {0, 0}, {1920, 1080});
  refs.GetComponent<RectTransform>()->Stretch();
  auto left = [&](const char* n, Vector2 a, Vector2 at, Vector2 s) {
    return &b.Placement(n, refs, a, at, s);
  };
  // Side 0 puts the pedals on the right hand, steering on the left; side 1 mirrors it.
  ui.GasPositionInLeftControl = left("GasPositionInLeftControl", {1, 0}, {-150, 170}, pedal);
  ui.BrakePositionInLeftControl = left("BrakePositionInLeftControl", {1, 0}, {-350, 170}, pedal);
  ui.GearPositionInLeftControl = left("GearPositionInLeftControl", {1, 0}, {-550, 200}, {120, 300});
  ui.SteeringPositionInLeftControl =
      left("SteeringPositionInLeftControl", {0, 0}, {250, 250}, {380, 380});
  ui.RightButtonPositionInLeftControl =
      left("RightButtonPositionInLeftControl", {0, 0}, {400, 150}, {180, 180});
  ui.LeftButtonPositionInLeftControl =
      left("LeftButtonPositionInLeftControl", {0, 0}, {150, 150}, {180, 180});
  ui.GasPositionInRightControl = left("GasPositionInRightControl", {0, 0}, {150, 170}, pedal);
  ui.BrakePositionInRightControl = left("BrakePositionInRightControl", {0, 0}, {350, 170}, pedal);
  ui.GearPositionInRightControl =
      left("GearPositionInRightControl", {0, 0}, {550, 200}, {120, 300});
  ui.SteeringPositionInRightControl =
      left("SteeringPositionInRightControl", {1, 0}, {-250, 250}, {380, 380});
  ui.RightButtonPositionInRightControl =
      left("RightButtonPositionInRightControl", {1, 0}, {-150, 150}, {180, 180});
  ui.LeftButtonPositionInRightControl =
      left("LeftButtonPositionInRightControl", {1, 0}, {-400, 150}, {180, 180});
  ui.BrakePositionInTiltLeftControl =
      left("BrakePositionInTiltLeftControl", {0, 0}, {150, 170}, pedal);
  ui.BrakePositionInTiltRightControl =
      left("BrakePositionInTiltRightControl", {1, 0}, {-150, 170}, pedal);
  refs.SetActive(false);
  // The gear lamps ride on the lever, so they follow it to either hand.
  const auto lamps = ControlLook::LeverLamps(slider.Object());
  ui.DGlow = lamps[0];
  ui.NGlow = lamps[1];
  ui.RGlow = lamps[2];
  for (auto [field, name, x] : {std::tuple{&ui.LeftSignalGlow, "LeftSignalGlow", -220.0f},
                                std::tuple{&ui.RightSignalGlow, "RightSignalGlow", 220.0f},
                                std::tuple{&ui.HazardLightGlow, "HazardLightGlow", 0.0f}}) {
    *field = &b.Marker(name, controls,
                       {x, ControlLook::kDashboardKeyY - ControlLook::kDashboardGlowDrop}, false,
                       {180, 14});
  }
}

// The settings: one card right of the big banner's slot, its title and the way back along its
// top, the three page tabs under them and each page's two rows of choices, each under its label.
// The words are the menu's settings'.
constexpr float kSettingsX = 290;
constexpr Vector2 kSettingsChoice = kButton;
// Where a page's rows stand in it.
constexpr float kFirstLabelY = 210;
constexpr float kFirstRowY = 95;
constexpr float kSecondLabelY = -30;
constexpr float kSecondRowY = -120;
constexpr float kLampBelow = 65;

// The x of a page's column `i` of three, from the page's centre.
float SettingsColumn(int i) {
  return 400.0f * static_cast<float>(i - 1);
}

// A choice of a settings page with the lamp under it that marks it chosen or on.
GameObject& SettingChoice(Ui& b, GameObject& page, const std::string& name, Vector2 at,
                          const std::string& operation, void (PlaySceneUI::*f)(int), int value,
                          const std::string& lamp) {
  b.OpArg(name, page, at, operation, f, value);
  return b.Marker(lamp, page, {at.x, at.y - kLampBelow});
}

Text& SettingsRowLabel(Ui& b, GameObject& page, const std::string& name, const std::string& words,
                       float y) {
  Text& label = b.SizedLabel(name, page, {0, y}, {1000, 50}, words);
  label.Color = UiPalette::Muted;
  return label;
}

void BuildSettings(Ui& b, GameObject& canvas) {
  PlaySceneUI& ui = b.ui;
  ui.SettingsPanel = &b.Panel("SettingsPanel", canvas);
  GameObject& panel = *ui.SettingsPanel;
  UiBuilder::PopIn(b.Card("SettingsCard", panel, {kSettingsX, 20}, {1240, 800}));
  b.Title("SettingsTitle", panel, {kSettingsX - 60, 350}, "Settings", Icon::Settings, {700, 100});
  // In the card, at the end of its title's row.
  b.Op("SettingsBackButton", panel, {kSettingsX + 480, 350}, "OnSettingsBackButtonClick",
       &PlaySceneUI::OnSettingsBackButtonClick, kCentre, {220, 110});
  const char* pages[] = {"SoundPage", "ControlsPage", "GraphicsPage"};
  for (int i = 0; i < 3; ++i) {
    const float x = kSettingsX + SettingsColumn(i);
    b.OpArg(std::string(pages[i]) + "Tab", panel, {x, 210}, "OnSettingsTypeButtonClick",
            &PlaySceneUI::OnSettingsTypeButtonClick, i);
    ui.SettingsButtonGlow.push_back(
        &b.Marker(std::string(pages[i]) + "Glow", panel, {x, 210 - kLampBelow}, i == 0, {300, 12}));
    ui.SettingTypes.push_back(
        &b.Element(pages[i], panel, kCentre, {kSettingsX, -120}, {1200, 560}, i == 0));
  }
  GameObject& sound = *ui.SettingTypes[0];
  SettingsRowLabel(b, sound, "SoundLabel", "Sound", kFirstLabelY);
  ui.SoundOnGlow =
      &SettingChoice(b, sound, "SoundOnButton", {-200, kFirstRowY}, "OnSetSoundButtonClick",
                     &PlaySceneUI::OnSetSoundButtonClick, 1, "SoundOnGlow");
  ui.SoundOffGlow =
      &SettingChoice(b, sound, "SoundOffButton", {200, kFirstRowY}, "OnSetSoundButtonClick",
                     &PlaySceneUI::OnSetSoundButtonClick, 0, "SoundOffGlow");
  SettingsRowLabel(b, sound, "AboutLabel", "About the game", kSecondLabelY);
  b.Op("PrivacyButton", sound, {-200, kSecondRowY}, "OnPrivacyButtonClick",
       &PlaySceneUI::OnPrivacyButtonClick, kCentre, kSettingsChoice)
      .AddComponent<PrivacyHandler>();
  b.Op("MoreGamesButton", sound, {200, kSecondRowY}, "OnMoreGamesButtonClick",
       &PlaySceneUI::OnMoreGamesButtonClick, kCentre, kSettingsChoice);

  GameObject& controls = *ui.SettingTypes[1];
  SettingsRowLabel(b, controls, "SteeringLabel", "Steering", kFirstLabelY);
  const char* types[] = {"TouchControlButton", "SteeringControlButton", "TiltControlButton"};
  GameObject** typeGlows[] = {&ui.TouchControlGlow, &ui.SteeringControlGlow, &ui.TiltControlGlow};
  const char* typeGlowNames[] = {"TouchControlGlow", "SteeringControlGlow", "TiltControlGlow"};
  for (int i = 0; i < 3; ++i) {
    *typeGlows[i] = &SettingChoice(b, controls, types[i], {SettingsColumn(i), kFirstRowY},
                                   "OnSetControlButtonClick", &PlaySceneUI::OnSetControlButtonClick,
                                   i, typeGlowNames[i]);
  }
  // Side 0 has the steering on the left and the pedals on the right.
  SettingsRowLabel(b, controls, "SteeringSideLabel", "Steering side", kSecondLabelY);
  ui.LeftControlGlow = &SettingChoice(
      b, controls, "LeftControlButton", {-200, kSecondRowY}, "OnSetControlSideButtonClick",
      &PlaySceneUI::OnSetControlSideButtonClick, 0, "LeftControlGlow");
  ui.RightControlGlow = &SettingChoice(
      b, controls, "RightControlButton", {200, kSecondRowY}, "OnSetControlSideButtonClick",
      &PlaySceneUI::OnSetControlSideButtonClick, 1, "RightControlGlow");

  GameObject& graphics = *ui.SettingTypes[2];
  SettingsRowLabel(b, graphics, "GraphicsLabel", "Graphics", kFirstLabelY);
  const char* qualities[] = {"LowButton", "MediumButton", "HighButton"};
  GameObject** qualityGlows[] = {&ui.LowGlow, &ui.MediumGlow, &ui.HighGlow};
  const char* qualityGlowNames[] = {"LowGlow", "MediumGlow", "HighGlow"};
  for (int i = 0; i < 3; ++i) {
    *qualityGlows[i] = &SettingChoice(
        b, graphics, qualities[i], {SettingsColumn(i), kFirstRowY}, "OnSetQualityButtonClick",
        &PlaySceneUI::OnSetQualityButtonClick, i, qualityGlowNames[i]);
  }
  SettingsRowLabel(b, graphics, "HelpersLabel", "On the road", kSecondLabelY);
  struct Toggle {
    const char* Name;
    const char* Operation;
    void (PlaySceneUI::*Call)();
    GameObject* PlaySceneUI::*Tick;
    const char* TickName;
  };
  const Toggle toggles[] = {
      {"TrafficButton", "OnSetTrafficButtonClick", &PlaySceneUI::OnSetTrafficButtonClick,
       &PlaySceneUI::TrafficTick, "TrafficTick"},
      {"MapButton", "OnSetMiniMapButtonClick", &PlaySceneUI::OnSetMiniMapButtonClick,
       &PlaySceneUI::MapTick, "MapTick"},
      {"ArrowButton", "OnSetArrowButtonClick", &PlaySceneUI::OnSetArrowButtonClick,
       &PlaySceneUI::ArrowTick, "ArrowTick"},
  };
  for (int i = 0; i < 3; ++i) {
    const Toggle& t = toggles[i];
    const float x = SettingsColumn(i);
    b.Op(t.Name, graphics, {x, kSecondRowY}, t.Operation, t.Call, kCentre, kSettingsChoice);
    ui.*t.Tick = &b.Marker(t.TickName, graphics, {x, kSecondRowY - kLampBelow});
  }
}

// The results stand in a column at the right: the level's last view has the bus in the middle,
// and the big banner shown with them fills the bottom left.
constexpr float kResultsX = 670;
constexpr float kResultsWidth = 520;
constexpr Vector2 kResultsButton{440, 110};

// A row of the result: what the number is, and the number in the fixed-width face.
Text& ResultRow(Ui& b, GameObject& result, const std::string& name, const std::string& label,
                float y) {
  constexpr float kMargin = 20;
  const Vector2 wordsSize{320, 70};
  const Vector2 valueSize{180, 70};
  Text& words = b.SizedLabel(name + "Label", result,
                             {kResultsX - kResultsWidth / 2 + kMargin + wordsSize.x / 2, y},
                             wordsSize, label);
  words.Align = Text::Alignment::Left;
  words.FontSize = 40;
  Text& value = b.SizedLabel(
      name, result, {kResultsX + kResultsWidth / 2 - kMargin - valueSize.x / 2, y}, valueSize, "0");
  value.Align = Text::Alignment::Right;
  value.Face = Text::FontFace::Mono;
  value.FontSize = 52;
  return value;
}

// A card of the results column; never takes a press.
GameObject& ResultsCard(Ui& b, const std::string& name, GameObject& parent, Vector2 at,
                        float height) {
  return b.Card(name, parent, at, {kResultsWidth, height});
}

void BuildResults(Ui& b, GameObject& canvas) {
  PlaySceneUI& ui = b.ui;
  ui.LevelCompleteCanvas = &b.Panel("LevelCompleteCanvas", canvas);
  GameObject& result = *ui.LevelCompleteCanvas;
  // A lighter veil than a popup's: the last view of the level and its confetti show through.
  result.GetComponent<Image>()->Color = kResultsVeil;
  UiBuilder::PopIn(ResultsCard(b, "ResultCard", result, {kResultsX, 290}, 400));
  Text& title = b.Title("LevelCompleteTitle", result, {kResultsX, 430}, "Level complete",
                        Icon::Trophy, {kResultsWidth - 40, 90});
  title.Color = UiPalette::Coin;
  title.FontSize = 56;
  ui.LevelCompleteEffects =
      &b.Marker("LevelCompleteEffects", result, {kResultsX, 375}, false, {kResultsWidth - 100, 8});
  // Confetti falls over the whole view while the completion shows.
  auto& confetti = ui.LevelCompleteEffects->AddComponent<ParticleSystem>();
  confetti.Kind = ParticleSystem::Effect::Confetti;
  confetti.PlayOnEnable = true;
  confetti.RealTime = true;  // the game's clock stands still under the results
  ui.CoinsRewardText = &ResultRow(b, result, "CoinsRewardText", "Coins collected", 315);
  ui.LevelRewardText = &ResultRow(b, result, "LevelRewardText", "Level reward", 245);
  b.Marker("TotalRule", result, {kResultsX, 203}, true, {kResultsWidth - 80, 4})
      .GetComponent<Image>()
      ->Color = UiPalette::Muted;
  ui.TotalRewardText = &ResultRow(b, result, "TotalRewardText", "Total", 150);
  ui.TotalRewardText->Color = UiPalette::Coin;
  // Between the word and the sum, once the sum is paid.
  ui.Coins = &b.Marker("Coins", result, {kResultsX + 20, 150}, false, {60, 60});
  Image& coin = *ui.Coins->GetComponent<Image>();
  coin.Color = Color::White();
  coin.CornerRadius = 0;
  coin.Picture = InterfaceArt::Of(canvas.GetWorld()).Coin();
  // The offers and the way on stand under the result card.
  constexpr Vector2 kUnder{kResultsX, -220};
  ui.FeedbackPanel = &b.Panel("FeedbackPanel", result);
  // It holds the presses but leaves the view and the result card as they are.
  ui.FeedbackPanel->GetComponent<Image>()->Color = Color{0, 0, 0, 0};
  UiBuilder::PopIn(ResultsCard(b, "FeedbackCard", *ui.FeedbackPanel, kUnder, 420));
  b.Title("FeedbackQuestion", *ui.FeedbackPanel, {kResultsX, -70}, "Enjoying the drive?",
          Icon::Star, {kResultsWidth - 40, 90})
      .FontSize = 48;
  b.Op("RateUsButton", *ui.FeedbackPanel, {kResultsX, -200}, "OnRateUsButtonClick",
       &PlaySceneUI::OnRateUsButtonClick, kCentre, kResultsButton);
  b.Op("CloseFeedbackButton", *ui.FeedbackPanel, {kResultsX, -340}, "OnCloseFeedbackButtonClick",
       &PlaySceneUI::OnCloseFeedbackButtonClick, kCentre, kResultsButton);
  // A margin round the words and the multiplier, which stood against the card's top edge.
  ui.DoubleRewardPanel = &b.Element("DoubleRewardPanel", result, kCentre, {kUnder.x, kUnder.y - 20},
                                    {kResultsWidth, 520}, false);
  UiBuilder::AddPlate(*ui.DoubleRewardPanel, UiPalette::Panel);  // "no, thanks" is raised
  UiBuilder::PopIn(*ui.DoubleRewardPanel);
  b.SizedLabel("DoubleRewardMessage", *ui.DoubleRewardPanel, {0, 190}, {kResultsWidth - 60, 80},
               "Watch a video to multiply\nyour level reward")
      .Color = UiPalette::Muted;
  ui.WatchAdText = &b.Element("WatchAdText", *ui.DoubleRewardPanel, kCentre, {0, 100}, {300, 100});
  Text& multiplier = ui.WatchAdText->AddComponent<Text>("2X");
  multiplier.FontSize = 88;
  multiplier.Face = Text::FontFace::Bold;
  multiplier.Color = UiPalette::Coin;
  b.Op("GetRewardButton", *ui.DoubleRewardPanel, {0, -25}, "OnGetRewardClick",
       &PlaySceneUI::OnGetRewardClick, kCentre, kResultsButton);
  b.Op("CloseDoubleRewardButton", *ui.DoubleRewardPanel, {0, -165}, "OnCloseDoubleRewardPanel",
       &PlaySceneUI::OnCloseDoubleRewardPanel, kCentre, kResultsButton);
  ui.LevelCompletePanel =
      &b.Element("LevelCompletePanel", result, kCentre, kUnder, {kResultsWidth, 480}, false);
  UiBuilder::PopIn(*ui.LevelCompletePanel);
  b.Op("NextLevelButton", *ui.LevelCompletePanel, {0, 140}, "OnNextLevelButtonClick",
       &PlaySceneUI::OnNextLevelButtonClick, kCentre, kResultsButton);
  b.Op("RestartButton", *ui.LevelCompletePanel, {0, 5}, "OnLevelCompleteRestartButtonClick",
       &PlaySceneUI::OnLevelCompleteRestartButtonClick, kCentre, kResultsButton);
  b.Op("LevelCompleteHomeButton", *ui.LevelCompletePanel, {0, -130}, "OnHomeButtonClick",
       &PlaySceneUI::OnHomeButtonClick, kCentre, kResultsButton);
}

}  // namespace

PlaySceneUI& PlayInterfaceBuilder::Build(World& world, const std::optional<Brief>& brief) {
  GameObject& canvas = world.CreateObject("PlayCanvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>().Stretch();
  PlaySceneUI& ui = canvas.AddComponent<PlaySceneUI>();
  Ui b{world, ui};
  BuildControls(b, canvas);
  BuildFlow(b, canvas);
  if (brief) BuildBrief(b, *brief);
  BuildSettings(b, canvas);
  BuildResults(b, canvas);
  ui.FadeInOutCanvas = &b.Element("FadeInOutCanvas", canvas, kCentre, {0, 0}, {1920, 1080}, false);
  ui.FadeInOutImage =
      &b.Element("FadeInOutImage", *ui.FadeInOutCanvas, kCentre, {0, 0}, {1920, 1080})
           .AddComponent<Image>();
  ui.FadeInOutImage->Color = Color{0, 0, 0, 0};
  ui.FadeInOutImage->RaycastTarget = false;
  ui.LoadingPanel = &b.Panel("LoadingPanel", canvas, true);
  ui.LoadingPanel->GetComponent<Image>()->Color = Color::White();
  ui.LoadingPanel->GetComponent<Image>()->Picture = InterfaceArt::Of(world).Backdrop();
  b.Card("LoadingCard", *ui.LoadingPanel, {0, 0}, {700, 150});
  b.Title("LoadingText", *ui.LoadingPanel, {0, 0}, "Loading...", Icon::Bus, {660, 110});
  return ui;
}

}  // namespace sb
