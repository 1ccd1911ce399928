#include "scenes/play_interface_builder.h"

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/dashboard_button.h"
#include "platform/vehicle/gear_lever.h"
#include "platform/vehicle/pedal.h"
#include "platform/vehicle/steer_button.h"
#include "platform/vehicle/steering_wheel.h"
#include "play/dashboard_reactions.h"
#include "play/horn.h"
#include "play/play_scene_ui.h"
#include "scenes/ui_builder.h"

namespace sb {
namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kButton{300, 110};
constexpr Vector2 kSmallButton{190, 110};
constexpr Color kButtonColor{0.16f, 0.55f, 0.25f, 1};
constexpr Color kControlColor{0.2f, 0.2f, 0.25f, 0.85f};
constexpr Color kGlowColor{1, 0.85f, 0.2f, 0.9f};
constexpr Color kBackdrop{0, 0, 0, 0.75f};
constexpr float kControlFontSize = 34;

// What a player reads on a button: its own word where the name says more than the button
// does, otherwise the name without "Button", split into words.
std::string ButtonLabel(const std::string& name) {
  static const std::pair<const char*, const char*> kWords[] = {
      {"PauseButton", "II"},
      {"ChangeCameraButton", "CAMERA"},
      {"HeadlightsButton", "LIGHTS"},
      {"OpenGateButton", "OPEN DOOR"},
      {"AutoParkButton", "AUTO PARK"},
      {"EngineStartButton", "START ENGINE"},
      {"PauseReplayButton", "REPLAY"},
      {"PauseHomeButton", "HOME"},
      {"LevelFailPanelReplayButton", "REPLAY"},
      {"LevelFailPanelHomeButton", "HOME"},
      {"TimeUpPanelReplayButton", "REPLAY"},
      {"TimeUpPanelHomeButton", "HOME"},
      {"SkipButton", "SKIP"},
      {"AutoParkYesButton", "YES"},
      {"SkipAutoParkButton", "NO"},
      {"SettingsBackButton", "BACK"},
      {"SoundPageTab", "SOUND"},
      {"ControlsPageTab", "CONTROLS"},
      {"GraphicsPageTab", "GRAPHICS"},
      {"TouchControlButton", "BUTTONS"},
      {"SteeringControlButton", "WHEEL"},
      {"TiltControlButton", "TILT"},
      {"LeftControlButton", "LEFT HAND"},
      {"RightControlButton", "RIGHT HAND"},
      {"CloseFeedbackButton", "LATER"},
      {"GetRewardButton", "WATCH VIDEO"},
      {"CloseDoubleRewardButton", "NO, THANKS"},
      {"NextLevelButton", "NEXT"},
      {"LevelCompleteHomeButton", "HOME"},
  };
  for (const auto& [key, word] : kWords) {
    if (name == key) return word;
  }
  std::string base = name;
  if (base.ends_with("Button")) base.resize(base.size() - 6);
  std::string label;
  for (char c : base) {
    if (std::isupper(static_cast<unsigned char>(c)) && !label.empty()) label += ' ';
    label += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return label;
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
    GameObject& o = Element(name, parent, kCentre, at, size, active);
    auto& image = o.AddComponent<Image>();
    image.Color = kGlowColor;
    image.RaycastTarget = false;
    return o;
  }
  GameObject& Button(const std::string& name, GameObject& parent, Vector2 at,
                     const std::string& operation, const std::string& argument,
                     std::function<void()> call, Vector2 anchor = kCentre, Vector2 size = kButton) {
    GameObject& o = Element(name, parent, anchor, at, size);
    o.AddComponent<Image>().Color = kButtonColor;
    o.AddComponent<sb::Button>().Bind(operation, argument, std::move(call));
    GameObject& label = Element(name + "Label", o, kCentre, {0, 0}, size);
    label.GetComponent<RectTransform>()->Stretch();
    label.AddComponent<Text>(ButtonLabel(name)).FontSize = UiBuilder::kBodyFontSize;
    return o;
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
  // An on-screen control of the vehicle package; its image is what a press lands on.
  template <class W>
  W& Widget(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 at, Vector2 size,
            std::string label = "") {
    GameObject& o = Element(name, parent, anchor, at, size);
    o.AddComponent<Image>().Color = kControlColor;
    W& widget = o.AddComponent<W>();
    if (!label.empty()) {
      GameObject& text = world.CreateObject(name + "Label", &o);
      text.AddComponent<RectTransform>().Stretch();
      text.AddComponent<Text>(std::move(label)).FontSize = kControlFontSize;
    }
    return widget;
  }
  RectTransform& Placement(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 at,
                           Vector2 size) {
    return *Element(name, parent, anchor, at, size).GetComponent<RectTransform>();
  }
};

void BuildFlow(Ui& b, GameObject& canvas) {
  PlaySceneUI& ui = b.ui;
  ui.PlayPanel = &b.Element("PlayPanel", canvas, kCentre, {0, 0}, {1920, 1080}, false);
  // Along the top: the clock in the middle, pause and settings at the right, the camera and
  // lights under them; the top left stays clear for the banner.
  b.Op("PauseButton", *ui.PlayPanel, {-115, -75}, "OnPauseButtonClick",
       &PlaySceneUI::OnPauseButtonClick, {1, 1}, {150, 110});
  b.Op("SettingsButton", *ui.PlayPanel, {-345, -75}, "OnSettingsButtonClick",
       &PlaySceneUI::OnSettingsButtonClick, {1, 1}, {270, 110});
  ui.TimeText = &b.SizedLabel("TimeText", *ui.PlayPanel, {0, -60}, {300, 90}, "", {0.5f, 1},
                              UiBuilder::kTitleFontSize);
  b.Op("ChangeCameraButton", *ui.PlayPanel, {-160, -215}, "OnChangeCameraButtonClick",
       &PlaySceneUI::OnChangeCameraButtonClick, {1, 1}, {240, 110});
  ui.CameraNumberText =
      &b.SizedLabel("CameraNumberText", *ui.PlayPanel, {-330, -215}, {80, 80}, "1", {1, 1});
  b.Op("HeadlightsButton", *ui.PlayPanel, {-160, -355}, "OnHeadlightsButtonClick",
       &PlaySceneUI::OnHeadlightsButtonClick, {1, 1}, {240, 110});
  ui.HeadlightButtonGlow =
      &b.Marker("HeadlightButtonGlow", *ui.PlayPanel, {800, 122}, false, {220, 12});
  // The stop and bay prompts sit above the controls, clear of the pedals and the lever.
  ui.OpenGateButton = &b.Op("OpenGateButton", *ui.PlayPanel, {-200, -80},
                            "OnOpenBusDoorButtonClick", &PlaySceneUI::OnOpenBusDoorButtonClick);
  ui.OpenGateButton->SetActive(false);
  ui.AnimatedHandForDoor =
      &b.Marker("AnimatedHandForDoor", *ui.PlayPanel, {-80, -165}, false, {60, 60});
  ui.AutoParkButton = &b.Op("AutoParkButton", *ui.PlayPanel, {200, -80}, "OnAutoParkButtonClick",
                            &PlaySceneUI::OnAutoParkButtonClick);
  ui.AutoParkButton->SetActive(false);
  ui.MiniMapUI = &b.Element("MiniMapUI", *ui.PlayPanel, {0, 1}, {200, -320}, {360, 360}, false);

  ui.MobileDragPanel = &b.Element("MobileDragPanel", canvas, kCentre, {0, 100}, {1000, 500}, false);
  ui.EngineStartButton =
      &b.Op("EngineStartButton", canvas, {0, -230}, "OnEngineStartButtonClick",
            &PlaySceneUI::OnEngineStartButtonClick, kCentre, UiBuilder::kButtonSize);
  ui.EngineStartButton->SetActive(false);
  ui.AnimatedHandForEngine =
      &b.Marker("AnimatedHandForEngine", *ui.EngineStartButton, {180, -70}, false, {60, 60});

  ui.InstructionPanel = &b.Panel("InstructionPanel", canvas);
  ui.InstructionPanel->GetComponent<Image>()->RaycastTarget = false;
  ui.LevelTitleText = &b.SizedLabel("LevelTitleText", *ui.InstructionPanel, {0, 220}, {1400, 110},
                                    "", kCentre, UiBuilder::kTitleFontSize);
  ui.InstructionText =
      &b.SizedLabel("InstructionText", *ui.InstructionPanel, {0, 20}, {1500, 260}, "");

  ui.PausePanel = &b.Panel("PausePanel", canvas);
  b.SizedLabel("PauseTitle", *ui.PausePanel, {0, 320}, {900, 110}, "Paused", kCentre,
               UiBuilder::kTitleFontSize);
  b.Op("ResumeButton", *ui.PausePanel, {0, 150}, "OnResumeButtonClick",
       &PlaySceneUI::OnResumeButtonClick);
  b.Op("PauseReplayButton", *ui.PausePanel, {0, 0}, "OnReplayButtonClick",
       &PlaySceneUI::OnReplayButtonClick);
  b.Op("PauseHomeButton", *ui.PausePanel, {0, -150}, "OnHomeButtonClick",
       &PlaySceneUI::OnHomeButtonClick);
  for (auto [field, name] : {std::pair{&ui.LevelFailPanel, "LevelFailPanel"},
                             std::pair{&ui.TimeUpPanel, "TimeUpPanel"}}) {
    *field = &b.Panel(name, canvas);
    b.SizedLabel(std::string(name) + "Title", **field, {0, 250}, {900, 110},
                 field == &ui.LevelFailPanel ? "Level Failed" : "Time Up", kCentre,
                 UiBuilder::kTitleFontSize);
    b.Op(std::string(name) + "ReplayButton", **field, {0, 0}, "OnReplayButtonClick",
         &PlaySceneUI::OnReplayButtonClick);
    b.Op(std::string(name) + "HomeButton", **field, {0, -150}, "OnHomeButtonClick",
         &PlaySceneUI::OnHomeButtonClick);
  }
  ui.ExtraSecondsPopup = &b.Panel("ExtraSecondsPopup", canvas);
  ui.RewardedInterTimerText = &b.Label("RewardedInterTimerText", *ui.ExtraSecondsPopup, {0, 100});
  b.Op("SkipButton", *ui.ExtraSecondsPopup, {0, -100}, "OnSkipRewardedInterClick",
       &PlaySceneUI::OnSkipRewardedInterClick);
  ui.AutoParkPanel = &b.Panel("AutoParkPanel", canvas);
  b.SizedLabel("AutoParkQuestion", *ui.AutoParkPanel, {0, 180}, {1200, 110},
               "Park the bus for you?", kCentre, UiBuilder::kTitleFontSize);
  b.Op("AutoParkYesButton", *ui.AutoParkPanel, {-200, 0}, "OnAutoParkYesButtonClick",
       &PlaySceneUI::OnAutoParkYesButtonClick);
  b.Op("SkipAutoParkButton", *ui.AutoParkPanel, {200, 0}, "OnSkipAutoParkButtonClick",
       &PlaySceneUI::OnSkipAutoParkButtonClick);
}

RectTransform& RectOf(Component& widget) {
  return *widget.Object().GetComponent<RectTransform>();
}

// Indicators, hazard lights and the horn along the top of the screen, under their glows.
void BuildDashboard(Ui& b, GameObject& controls) {
  using Kind = DashboardButton::Kind;
  for (auto [name, kind, x, label] :
       {std::tuple{"LeftIndicatorButton", Kind::LeftIndicator, -220.0f, "LEFT"},
        std::tuple{"HazardButton", Kind::Hazard, 0.0f, "HAZARD"},
        std::tuple{"RightIndicatorButton", Kind::RightIndicator, 220.0f, "RIGHT"}}) {
    b.Widget<DashboardButton>(name, controls, kCentre, {x, 360}, {180, 100}, label).ButtonKind =
        kind;
  }
  Horn& horn = b.Widget<Horn>("HornButton", controls, {0, 0}, {150, 450}, {160, 160}, "HORN");
  horn.Object().AddComponent<AudioSource>(std::make_shared<AudioClip>("horn"), true);
}

void BuildControls(Ui& b, GameObject& canvas) {
  PlaySceneUI& ui = b.ui;
  GameObject& controls = b.Element("VehicleControlsCanvas", canvas, kCentre, {0, 0}, {1920, 1080});
  controls.GetComponent<RectTransform>()->Stretch();
  controls.AddComponent<DashboardReactions>();
  ui.VehicleControlsCanvas = &controls;
  const Vector2 pedal{160, 240};
  ui.Gas = &RectOf(b.Widget<Pedal>("Gas", controls, {1, 0}, {-150, 170}, pedal, "GAS"));
  Pedal& brake = b.Widget<Pedal>("Brake", controls, {1, 0}, {-350, 170}, pedal, "BRAKE");
  brake.PedalKind = Pedal::Kind::Brake;
  ui.Brake = &RectOf(brake);
  // The lever reads drive at the top, neutral in the middle and reverse at the bottom; it
  // appears once the engine runs.
  Slider& slider = b.Widget<Slider>("Gear", controls, {1, 0}, {-550, 200}, {120, 300});
  slider.Orientation = Slider::Direction::TopToBottom;
  slider.Object().AddComponent<GearLever>();
  ui.Gear = &RectOf(slider);
  ui.Gear->Object().SetActive(false);
  ui.Steering = &RectOf(
      b.Widget<SteeringWheel>("Steering", controls, {0, 0}, {250, 250}, {380, 380}, "WHEEL"));
  SteerButton& right =
      b.Widget<SteerButton>("RightButton", controls, {0, 0}, {400, 150}, {180, 180}, "RIGHT");
  right.ButtonSide = SteerButton::Side::Right;
  ui.RightButton = &RectOf(right);
  ui.LeftButton = &RectOf(
      b.Widget<SteerButton>("LeftButton", controls, {0, 0}, {150, 150}, {180, 180}, "LEFT"));
  BuildDashboard(b, controls);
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
      left("BrakePositionInTiltRightControl", {1, 0}, {-1700, 170}, pedal);
  refs.SetActive(false);
  // The gear lamps ride on the lever, so they follow it to either hand; D at the top.
  for (auto [field, name, letter, y] :
       {std::tuple{&ui.DGlow, "DGlow", "D", 120.0f}, std::tuple{&ui.NGlow, "NGlow", "N", 0.0f},
        std::tuple{&ui.RGlow, "RGlow", "R", -120.0f}}) {
    *field = &b.Marker(name, slider.Object(), {0, y}, field == &ui.DGlow, {110, 70});
    b.SizedLabel(std::string("Gear") + letter + "Label", slider.Object(), {0, y}, {110, 70}, letter,
                 kCentre, kControlFontSize);
  }
  for (auto [field, name, x] : {std::tuple{&ui.LeftSignalGlow, "LeftSignalGlow", -220.0f},
                                std::tuple{&ui.RightSignalGlow, "RightSignalGlow", 220.0f},
                                std::tuple{&ui.HazardLightGlow, "HazardLightGlow", 0.0f}}) {
    *field = &b.Marker(name, controls, {x, 295}, false, {180, 14});
  }
}

void BuildSettings(Ui& b, GameObject& canvas) {
  PlaySceneUI& ui = b.ui;
  ui.SettingsPanel = &b.Panel("SettingsPanel", canvas);
  GameObject& panel = *ui.SettingsPanel;
  b.Op("SettingsBackButton", panel, {-115, -75}, "OnSettingsBackButtonClick",
       &PlaySceneUI::OnSettingsBackButtonClick, {1, 1}, {190, 110});
  const char* pages[] = {"SoundPage", "ControlsPage", "GraphicsPage"};
  for (int i = 0; i < 3; ++i) {
    b.OpArg(std::string(pages[i]) + "Tab", panel, {-400.0f + 400 * i, 330},
            "OnSettingsTypeButtonClick", &PlaySceneUI::OnSettingsTypeButtonClick, i);
    ui.SettingsButtonGlow.push_back(&b.Marker(std::string(pages[i]) + "Glow", panel,
                                              {-400.0f + 400 * i, 265}, i == 0, {300, 14}));
    ui.SettingTypes.push_back(&b.Element(pages[i], panel, kCentre, {0, -50}, {1600, 700}, i == 0));
  }
  GameObject& sound = *ui.SettingTypes[0];
  b.OpArg("SoundOnButton", sound, {-200, 200}, "OnSetSoundButtonClick",
          &PlaySceneUI::OnSetSoundButtonClick, 1);
  b.OpArg("SoundOffButton", sound, {200, 200}, "OnSetSoundButtonClick",
          &PlaySceneUI::OnSetSoundButtonClick, 0);
  ui.SoundOnGlow = &b.Marker("SoundOnGlow", sound, {-200, 135});
  ui.SoundOffGlow = &b.Marker("SoundOffGlow", sound, {200, 135});
  b.Op("PrivacyButton", sound, {-200, -200}, "OnPrivacyButtonClick",
       &PlaySceneUI::OnPrivacyButtonClick);
  b.Op("MoreGamesButton", sound, {200, -200}, "OnMoreGamesButtonClick",
       &PlaySceneUI::OnMoreGamesButtonClick);

  GameObject& controls = *ui.SettingTypes[1];
  const char* types[] = {"TouchControlButton", "SteeringControlButton", "TiltControlButton"};
  GameObject** typeGlows[] = {&ui.TouchControlGlow, &ui.SteeringControlGlow, &ui.TiltControlGlow};
  const char* typeGlowNames[] = {"TouchControlGlow", "SteeringControlGlow", "TiltControlGlow"};
  for (int i = 0; i < 3; ++i) {
    const float x = -400.0f + 400 * i;
    b.OpArg(types[i], controls, {x, 250}, "OnSetControlButtonClick",
            &PlaySceneUI::OnSetControlButtonClick, i);
    *typeGlows[i] = &b.Marker(typeGlowNames[i], controls, {x, 185});
  }
  b.OpArg("LeftControlButton", controls, {-200, 0}, "OnSetControlSideButtonClick",
          &PlaySceneUI::OnSetControlSideButtonClick, 0);
  b.OpArg("RightControlButton", controls, {200, 0}, "OnSetControlSideButtonClick",
          &PlaySceneUI::OnSetControlSideButtonClick, 1);
  ui.LeftControlGlow = &b.Marker("LeftControlGlow", controls, {-200, -65});
  ui.RightControlGlow = &b.Marker("RightControlGlow", controls, {200, -65});

  GameObject& graphics = *ui.SettingTypes[2];
  const char* qualities[] = {"LowButton", "MediumButton", "HighButton"};
  GameObject** qualityGlows[] = {&ui.LowGlow, &ui.MediumGlow, &ui.HighGlow};
  const char* qualityGlowNames[] = {"LowGlow", "MediumGlow", "HighGlow"};
  for (int i = 0; i < 3; ++i) {
    const float x = -400.0f + 400 * i;
    b.OpArg(qualities[i], graphics, {x, 250}, "OnSetQualityButtonClick",
            &PlaySceneUI::OnSetQualityButtonClick, i);
    *qualityGlows[i] = &b.Marker(qualityGlowNames[i], graphics, {x, 185});
  }
  b.Op("TrafficButton", graphics, {-400, -50}, "OnSetTrafficButtonClick",
       &PlaySceneUI::OnSetTrafficButtonClick);
  b.Op("MapButton", graphics, {0, -50}, "OnSetMiniMapButtonClick",
       &PlaySceneUI::OnSetMiniMapButtonClick);
  b.Op("ArrowButton", graphics, {400, -50}, "OnSetArrowButtonClick",
       &PlaySceneUI::OnSetArrowButtonClick);
  ui.TrafficTick = &b.Marker("TrafficTick", graphics, {-400, -115});
  ui.MapTick = &b.Marker("MapTick", graphics, {0, -115});
  ui.ArrowTick = &b.Marker("ArrowTick", graphics, {400, -115});
}

void BuildResults(Ui& b, GameObject& canvas) {
  PlaySceneUI& ui = b.ui;
  ui.LevelCompleteCanvas = &b.Panel("LevelCompleteCanvas", canvas);
  GameObject& result = *ui.LevelCompleteCanvas;
  ui.LevelCompleteEffects = &b.Marker("LevelCompleteEffects", result, {0, 430}, false, {600, 20});
  ui.CoinsRewardText = &b.Label("CoinsRewardText", result, {0, 300});
  ui.LevelRewardText = &b.Label("LevelRewardText", result, {0, 220});
  ui.TotalRewardText = &b.Label("TotalRewardText", result, {0, 140});
  ui.Coins = &b.Marker("Coins", result, {540, 140}, false, {80, 80});
  ui.FeedbackPanel = &b.Panel("FeedbackPanel", result);
  b.Op("RateUsButton", *ui.FeedbackPanel, {-200, -100}, "OnRateUsButtonClick",
       &PlaySceneUI::OnRateUsButtonClick);
  b.Op("CloseFeedbackButton", *ui.FeedbackPanel, {200, -100}, "OnCloseFeedbackButtonClick",
       &PlaySceneUI::OnCloseFeedbackButtonClick);
  ui.DoubleRewardPanel =
      &b.Element("DoubleRewardPanel", result, kCentre, {0, -150}, {1000, 400}, false);
  ui.WatchAdText = &b.Element("WatchAdText", *ui.DoubleRewardPanel, kCentre, {0, 100}, {300, 100});
  ui.WatchAdText->AddComponent<Text>("2X").FontSize = UiBuilder::kTitleFontSize;
  b.Op("GetRewardButton", *ui.DoubleRewardPanel, {-200, -80}, "OnGetRewardClick",
       &PlaySceneUI::OnGetRewardClick);
  b.Op("CloseDoubleRewardButton", *ui.DoubleRewardPanel, {200, -80}, "OnCloseDoubleRewardPanel",
       &PlaySceneUI::OnCloseDoubleRewardPanel);
  ui.LevelCompletePanel =
      &b.Element("LevelCompletePanel", result, kCentre, {0, -390}, {1200, 200}, false);
  b.Op("NextLevelButton", *ui.LevelCompletePanel, {-350, 0}, "OnNextLevelButtonClick",
       &PlaySceneUI::OnNextLevelButtonClick);
  b.Op("RestartButton", *ui.LevelCompletePanel, {0, 0}, "OnLevelCompleteRestartButtonClick",
       &PlaySceneUI::OnLevelCompleteRestartButtonClick);
  b.Op("LevelCompleteHomeButton", *ui.LevelCompletePanel, {350, 0}, "OnHomeButtonClick",
       &PlaySceneUI::OnHomeButtonClick);
}

}  // namespace

PlaySceneUI& PlayInterfaceBuilder::Build(World& world) {
  GameObject& canvas = world.CreateObject("PlayCanvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>().Stretch();
  PlaySceneUI& ui = canvas.AddComponent<PlaySceneUI>();
  Ui b{world, ui};
  BuildControls(b, canvas);
  BuildFlow(b, canvas);
  BuildSettings(b, canvas);
  BuildResults(b, canvas);
  ui.FadeInOutCanvas = &b.Element("FadeInOutCanvas", canvas, kCentre, {0, 0}, {1920, 1080}, false);
  ui.FadeInOutImage =
      &b.Element("FadeInOutImage", *ui.FadeInOutCanvas, kCentre, {0, 0}, {1920, 1080})
           .AddComponent<Image>();
  ui.FadeInOutImage->Color = Color{0, 0, 0, 0};
  ui.FadeInOutImage->RaycastTarget = false;
  ui.LoadingPanel = &b.Panel("LoadingPanel", canvas, true);
  ui.LoadingPanel->GetComponent<Image>()->Color = Color{0.05f, 0.06f, 0.08f, 1};
  b.SizedLabel("LoadingText", *ui.LoadingPanel, {0, 0}, {900, 110}, "Loading...", kCentre,
               UiBuilder::kTitleFontSize);
  return ui;
}

}  // namespace sb
