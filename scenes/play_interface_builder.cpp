#include "scenes/play_interface_builder.h"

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

namespace sb {
namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kButton{260, 110};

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
    o.AddComponent<Image>().Color = Color{0, 0, 0, 0.75f};
    o.SetActive(active);
    return o;
  }
  Text& Label(const std::string& name, GameObject& parent, Vector2 at, std::string value = "",
              Vector2 anchor = kCentre) {
    GameObject& o = Element(name, parent, anchor, at, {900, 80});
    return o.AddComponent<Text>(std::move(value));
  }
  GameObject& Marker(const std::string& name, GameObject& parent, Vector2 at, bool active = false) {
    GameObject& o = Element(name, parent, kCentre, at, {60, 60}, active);
    o.AddComponent<Image>().RaycastTarget = false;
    return o;
  }
  GameObject& Button(const std::string& name, GameObject& parent, Vector2 at,
                     const std::string& operation, const std::string& argument,
                     std::function<void()> call, Vector2 anchor = kCentre) {
    GameObject& o = Element(name, parent, anchor, at, kButton);
    o.AddComponent<Image>();
    o.AddComponent<sb::Button>().Bind(operation, argument, std::move(call));
    GameObject& label = Element(name + "Label", o, kCentre, {0, 0}, kButton);
    label.AddComponent<Text>(name);
    return o;
  }
  GameObject& Op(const std::string& name, GameObject& parent, Vector2 at,
                 const std::string& operation, void (PlaySceneUI::*f)(), Vector2 anchor = kCentre) {
    PlaySceneUI* u = &ui;
    return Button(
        name, parent, at, operation, "", [u, f] { (u->*f)(); }, anchor);
  }
  GameObject& OpArg(const std::string& name, GameObject& parent, Vector2 at,
                    const std::string& operation, void (PlaySceneUI::*f)(int), int value) {
    PlaySceneUI* u = &ui;
    return Button(name, parent, at, operation, std::to_string(value),
                  [u, f, value] { (u->*f)(value); });
  }
  // An on-screen control of the vehicle package; its image is what a press lands on.
  template <class W>
  W& Widget(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 at, Vector2 size) {
    GameObject& o = Element(name, parent, anchor, at, size);
    o.AddComponent<Image>();
    return o.AddComponent<W>();
  }
  RectTransform& Placement(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 at,
                           Vector2 size) {
    return *Element(name, parent, anchor, at, size).GetComponent<RectTransform>();
  }
};

void BuildFlow(Ui& b, GameObject& canvas) {
  PlaySceneUI& ui = b.ui;
  ui.PlayPanel = &b.Element("PlayPanel", canvas, kCentre, {0, 0}, {1920, 1080}, false);
  b.Op("PauseButton", *ui.PlayPanel, {-150, -80}, "OnPauseButtonClick",
       &PlaySceneUI::OnPauseButtonClick, {1, 1});
  b.Op("SettingsButton", *ui.PlayPanel, {-430, -80}, "OnSettingsButtonClick",
       &PlaySceneUI::OnSettingsButtonClick, {1, 1});
  ui.TimeText = &b.Label("TimeText", *ui.PlayPanel, {0, -60}, "", {0.5f, 1});
  ui.CameraNumberText = &b.Label("CameraNumberText", *ui.PlayPanel, {-700, -60}, "1", {1, 1});
  b.Op("ChangeCameraButton", *ui.PlayPanel, {-700, -180}, "OnChangeCameraButtonClick",
       &PlaySceneUI::OnChangeCameraButtonClick, {1, 1});
  b.Op("HeadlightsButton", *ui.PlayPanel, {-980, -180}, "OnHeadlightsButtonClick",
       &PlaySceneUI::OnHeadlightsButtonClick, {1, 1});
  ui.HeadlightButtonGlow = &b.Marker("HeadlightButtonGlow", *ui.PlayPanel, {0, 300});
  ui.OpenGateButton = &b.Op("OpenGateButton", *ui.PlayPanel, {0, -200}, "OnOpenBusDoorButtonClick",
                            &PlaySceneUI::OnOpenBusDoorButtonClick);
  ui.OpenGateButton->SetActive(false);
  ui.AnimatedHandForDoor = &b.Marker("AnimatedHandForDoor", *ui.PlayPanel, {0, -280});
  ui.AutoParkButton = &b.Op("AutoParkButton", *ui.PlayPanel, {300, -200}, "OnAutoParkButtonClick",
                            &PlaySceneUI::OnAutoParkButtonClick);
  ui.AutoParkButton->SetActive(false);
  ui.MiniMapUI = &b.Element("MiniMapUI", *ui.PlayPanel, {0, 1}, {200, -200}, {360, 360}, false);

  ui.MobileDragPanel = &b.Element("MobileDragPanel", canvas, kCentre, {0, 100}, {1000, 500}, false);
  ui.EngineStartButton = &b.Op("EngineStartButton", canvas, {0, -300}, "OnEngineStartButtonClick",
                               &PlaySceneUI::OnEngineStartButtonClick);
  ui.EngineStartButton->SetActive(false);
  ui.AnimatedHandForEngine = &b.Marker("AnimatedHandForEngine", *ui.EngineStartButton, {80, -60});

  ui.InstructionPanel = &b.Panel("InstructionPanel", canvas);
  ui.InstructionPanel->GetComponent<Image>()->RaycastTarget = false;
  ui.LevelTitleText = &b.Label("LevelTitleText", *ui.InstructionPanel, {0, 200});
  ui.InstructionText = &b.Label("InstructionText", *ui.InstructionPanel, {0, 60});

  ui.PausePanel = &b.Panel("PausePanel", canvas);
  b.Op("ResumeButton", *ui.PausePanel, {0, 150}, "OnResumeButtonClick",
       &PlaySceneUI::OnResumeButtonClick);
  b.Op("PauseReplayButton", *ui.PausePanel, {0, 0}, "OnReplayButtonClick",
       &PlaySceneUI::OnReplayButtonClick);
  b.Op("PauseHomeButton", *ui.PausePanel, {0, -150}, "OnHomeButtonClick",
       &PlaySceneUI::OnHomeButtonClick);
  for (auto [field, name] : {std::pair{&ui.LevelFailPanel, "LevelFailPanel"},
                             std::pair{&ui.TimeUpPanel, "TimeUpPanel"}}) {
    *field = &b.Panel(name, canvas);
    b.Label(std::string(name) + "Title", **field, {0, 250},
            field == &ui.LevelFailPanel ? "Level Failed" : "Time Up");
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
  for (auto [name, kind, x] : {std::tuple{"LeftIndicatorButton", Kind::LeftIndicator, -300.0f},
                               std::tuple{"HazardButton", Kind::Hazard, 0.0f},
                               std::tuple{"RightIndicatorButton", Kind::RightIndicator, 300.0f}}) {
    b.Widget<DashboardButton>(name, controls, kCentre, {x, 380}, {140, 100}).ButtonKind = kind;
  }
  Horn& horn = b.Widget<Horn>("HornButton", controls, {0, 0}, {150, 450}, {160, 160});
  horn.Object().AddComponent<AudioSource>(std::make_shared<AudioClip>("horn"), true);
}

void BuildControls(Ui& b, GameObject& canvas) {
  PlaySceneUI& ui = b.ui;
  GameObject& controls = b.Element("VehicleControlsCanvas", canvas, kCentre, {0, 0}, {1920, 1080});
  controls.GetComponent<RectTransform>()->Stretch();
  controls.AddComponent<DashboardReactions>();
  ui.VehicleControlsCanvas = &controls;
  const Vector2 pedal{160, 240};
  ui.Gas = &RectOf(b.Widget<Pedal>("Gas", controls, {1, 0}, {-150, 170}, pedal));
  Pedal& brake = b.Widget<Pedal>("Brake", controls, {1, 0}, {-350, 170}, pedal);
  brake.PedalKind = Pedal::Kind::Brake;
  ui.Brake = &RectOf(brake);
  // The lever reads drive at the top, neutral in the middle and reverse at the bottom; it
  // appears once the engine runs.
  Slider& slider = b.Widget<Slider>("Gear", controls, {1, 0}, {-550, 200}, {120, 300});
  slider.Orientation = Slider::Direction::TopToBottom;
  slider.Object().AddComponent<GearLever>();
  ui.Gear = &RectOf(slider);
  ui.Gear->Object().SetActive(false);
  ui.Steering =
      &RectOf(b.Widget<SteeringWheel>("Steering", controls, {0, 0}, {250, 250}, {380, 380}));
  SteerButton& right =
      b.Widget<SteerButton>("RightButton", controls, {0, 0}, {400, 150}, {180, 180});
  right.ButtonSide = SteerButton::Side::Right;
  ui.RightButton = &RectOf(right);
  ui.LeftButton =
      &RectOf(b.Widget<SteerButton>("LeftButton", controls, {0, 0}, {150, 150}, {180, 180}));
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
  for (auto [field, name, at] :
       {std::tuple{&ui.DGlow, "DGlow", Vector2{700, -250}},
        std::tuple{&ui.NGlow, "NGlow", Vector2{700, -320}},
        std::tuple{&ui.RGlow, "RGlow", Vector2{700, -390}},
        std::tuple{&ui.LeftSignalGlow, "LeftSignalGlow", Vector2{-300, 450}},
        std::tuple{&ui.RightSignalGlow, "RightSignalGlow", Vector2{300, 450}},
        std::tuple{&ui.HazardLightGlow, "HazardLightGlow", Vector2{0, 450}}}) {
    *field = &b.Marker(name, controls, at, field == &ui.DGlow);
  }
}

void BuildSettings(Ui& b, GameObject& canvas) {
  PlaySceneUI& ui = b.ui;
  ui.SettingsPanel = &b.Panel("SettingsPanel", canvas);
  GameObject& panel = *ui.SettingsPanel;
  b.Op("SettingsBackButton", panel, {-150, -80}, "OnSettingsBackButtonClick",
       &PlaySceneUI::OnSettingsBackButtonClick, {1, 1});
  const char* pages[] = {"SoundPage", "ControlsPage", "GraphicsPage"};
  for (int i = 0; i < 3; ++i) {
    b.OpArg(std::string(pages[i]) + "Tab", panel, {-400.0f + 400 * i, 400},
            "OnSettingsTypeButtonClick", &PlaySceneUI::OnSettingsTypeButtonClick, i);
    ui.SettingsButtonGlow.push_back(
        &b.Marker(std::string(pages[i]) + "Glow", panel, {-400.0f + 400 * i, 330}, i == 0));
    ui.SettingTypes.push_back(&b.Element(pages[i], panel, kCentre, {0, -50}, {1600, 700}, i == 0));
  }
  GameObject& sound = *ui.SettingTypes[0];
  b.OpArg("SoundOnButton", sound, {-200, 200}, "OnSetSoundButtonClick",
          &PlaySceneUI::OnSetSoundButtonClick, 1);
  b.OpArg("SoundOffButton", sound, {200, 200}, "OnSetSoundButtonClick",
          &PlaySceneUI::OnSetSoundButtonClick, 0);
  ui.SoundOnGlow = &b.Marker("SoundOnGlow", sound, {-200, 120});
  ui.SoundOffGlow = &b.Marker("SoundOffGlow", sound, {200, 120});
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
    *typeGlows[i] = &b.Marker(typeGlowNames[i], controls, {x, 170});
  }
  b.OpArg("LeftControlButton", controls, {-200, 0}, "OnSetControlSideButtonClick",
          &PlaySceneUI::OnSetControlSideButtonClick, 0);
  b.OpArg("RightControlButton", controls, {200, 0}, "OnSetControlSideButtonClick",
          &PlaySceneUI::OnSetControlSideButtonClick, 1);
  ui.LeftControlGlow = &b.Marker("LeftControlGlow", controls, {-200, -80});
  ui.RightControlGlow = &b.Marker("RightControlGlow", controls, {200, -80});

  GameObject& graphics = *ui.SettingTypes[2];
  const char* qualities[] = {"LowButton", "MediumButton", "HighButton"};
  GameObject** qualityGlows[] = {&ui.LowGlow, &ui.MediumGlow, &ui.HighGlow};
  const char* qualityGlowNames[] = {"LowGlow", "MediumGlow", "HighGlow"};
  for (int i = 0; i < 3; ++i) {
    const float x = -400.0f + 400 * i;
    b.OpArg(qualities[i], graphics, {x, 250}, "OnSetQualityButtonClick",
            &PlaySceneUI::OnSetQualityButtonClick, i);
    *qualityGlows[i] = &b.Marker(qualityGlowNames[i], graphics, {x, 170});
  }
  b.Op("TrafficButton", graphics, {-400, -50}, "OnSetTrafficButtonClick",
       &PlaySceneUI::OnSetTrafficButtonClick);
  b.Op("MapButton", graphics, {0, -50}, "OnSetMiniMapButtonClick",
       &PlaySceneUI::OnSetMiniMapButtonClick);
  b.Op("ArrowButton", graphics, {400, -50}, "OnSetArrowButtonClick",
       &PlaySceneUI::OnSetArrowButtonClick);
  ui.TrafficTick = &b.Marker("TrafficTick", graphics, {-400, -130});
  ui.MapTick = &b.Marker("MapTick", graphics, {0, -130});
  ui.ArrowTick = &b.Marker("ArrowTick", graphics, {400, -130});
}

void BuildResults(Ui& b, GameObject& canvas) {
  PlaySceneUI& ui = b.ui;
  ui.LevelCompleteCanvas = &b.Panel("LevelCompleteCanvas", canvas);
  GameObject& result = *ui.LevelCompleteCanvas;
  ui.LevelCompleteEffects = &b.Marker("LevelCompleteEffects", result, {0, 450});
  ui.CoinsRewardText = &b.Label("CoinsRewardText", result, {0, 300});
  ui.LevelRewardText = &b.Label("LevelRewardText", result, {0, 220});
  ui.TotalRewardText = &b.Label("TotalRewardText", result, {0, 140});
  ui.Coins = &b.Marker("Coins", result, {300, 140});
  ui.FeedbackPanel = &b.Panel("FeedbackPanel", result);
  b.Op("RateUsButton", *ui.FeedbackPanel, {-200, -100}, "OnRateUsButtonClick",
       &PlaySceneUI::OnRateUsButtonClick);
  b.Op("CloseFeedbackButton", *ui.FeedbackPanel, {200, -100}, "OnCloseFeedbackButtonClick",
       &PlaySceneUI::OnCloseFeedbackButtonClick);
  ui.DoubleRewardPanel =
      &b.Element("DoubleRewardPanel", result, kCentre, {0, -150}, {1000, 400}, false);
  ui.WatchAdText = &b.Element("WatchAdText", *ui.DoubleRewardPanel, kCentre, {0, 100}, {300, 100});
  ui.WatchAdText->AddComponent<Text>("2X");
  b.Op("GetRewardButton", *ui.DoubleRewardPanel, {-200, -80}, "OnGetRewardClick",
       &PlaySceneUI::OnGetRewardClick);
  b.Op("CloseDoubleRewardButton", *ui.DoubleRewardPanel, {200, -80}, "OnCloseDoubleRewardPanel",
       &PlaySceneUI::OnCloseDoubleRewardPanel);
  ui.LevelCompletePanel =
      &b.Element("LevelCompletePanel", result, kCentre, {0, -300}, {1200, 200}, false);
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
  b.Label("LoadingText", *ui.LoadingPanel, {0, 0}, "Loading...");
  return ui;
}

}  // namespace sb
