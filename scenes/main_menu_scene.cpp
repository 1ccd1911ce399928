#include "scenes/main_menu_scene.h"

#include <array>
#include <functional>
#include <string>
#include <tuple>

#include "menu/daily_reward_view.h"
#include "menu/main_menu.h"
#include "menu/privacy_handler.h"
#include "menu/ui_action_manager.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/ui_builder.h"
#include "services/cp_banner_ad.h"
#include "services/cp_interstitial_ad.h"
#include "state/data_provider.h"

namespace sb {
namespace {

constexpr Color kBackdrop{0.07f, 0.16f, 0.30f, 1};
constexpr Color kPanel{0.07f, 0.16f, 0.30f, 0.97f};
constexpr Color kCard{0.12f, 0.25f, 0.45f, 1};
constexpr Color kDim{0, 0, 0, 0.75f};
constexpr Color kGlow{1.0f, 0.85f, 0.15f, 0.55f};
constexpr Color kLock{0.25f, 0.25f, 0.28f, 0.85f};
constexpr Color kTick{0.30f, 0.85f, 0.35f, 1};
constexpr Color kBack{0.55f, 0.20f, 0.20f, 1};
constexpr Color kChoice{0.20f, 0.35f, 0.60f, 1};
constexpr Color kBarFrame{0.15f, 0.15f, 0.18f, 1};
constexpr Color kBarFill{0.98f, 0.76f, 0.10f, 1};
constexpr Vector2 kBackPosition{-780, -430};
constexpr Vector2 kBackSize{260, 110};
constexpr Vector2 kChoiceSize{340, 120};
constexpr Vector2 kGlowMargin{24, 24};
constexpr Vector2 kLevelButtonSize{320, 260};
constexpr float kGridHeight = 300;
constexpr std::array<Color, 4> kBusColours{
    Color{0.98f, 0.76f, 0.10f, 1}, Color{0.95f, 0.55f, 0.10f, 1}, Color{0.30f, 0.65f, 0.95f, 1},
    Color{0.85f, 0.25f, 0.25f, 1}};

template <class F>
Button& Bound(Button& button, std::string operation, std::string argument, F call) {
  button.Bind(std::move(operation), std::move(argument), std::function<void()>(std::move(call)));
  return button;
}

// A highlight drawn behind the element it frames; it never takes a press.
GameObject& AddGlow(GameObject& parent, std::string name, Vector2 position, Vector2 size,
                    bool active) {
  GameObject& glow = UiBuilder::AddBox(parent, std::move(name), position,
                                       {size.x + kGlowMargin.x, size.y + kGlowMargin.y}, kGlow);
  glow.GetComponent<Image>()->RaycastTarget = false;
  glow.SetActive(active);
  return glow;
}

// A mark on top of an element, such as a tick or a padlock; never takes a press.
GameObject& AddMark(GameObject& parent, std::string name, std::string label, Vector2 position,
                    Vector2 size, Color color, bool active) {
  GameObject& mark = UiBuilder::AddBox(parent, name, position, size, color);
  mark.GetComponent<Image>()->RaycastTarget = false;
  if (!label.empty()) UiBuilder::AddLabel(mark, name + "Text", std::move(label), {0, 0}, size, 36);
  mark.SetActive(active);
  return mark;
}

void AddBackButton(GameObject& panel, MainMenu& menu, const std::string& name,
                   const std::string& panelName, Vector2 at = kBackPosition) {
  MainMenu* m = &menu;
  Bound(UiBuilder::AddButton(panel, name, "Back", at, kBackSize, kBack), "OnBackFromClick",
        panelName, [m, panelName] { m->OnBackFromClick(panelName); });
}

void AddTitle(GameObject& panel, const std::string& name, const std::string& title) {
  UiBuilder::AddLabel(panel, name, title, {0, 420}, {1400, 110}, UiBuilder::kTitleFontSize);
}

GameObject& AddMessage(GameObject& parent, std::string name, std::string text) {
  GameObject& card = UiBuilder::AddBox(parent, name, {0, 0}, {1100, 300}, kCard);
  UiBuilder::AddLabel(card, name + "Text", std::move(text), {0, 0}, {1000, 260});
  card.SetActive(false);
  return card;
}

// A cross-promotion banner beside the main panel's Play button. The button hides with the panel;
// the component sits on its own object under the canvas, so a picture still on its way when the
// player leaves the panel is shown on the way back.
void AddCrossPromotionBanner(GameObject& canvas, GameObject& panel, const std::string& name,
                             CPBannerAd::BannerAdType type, Vector2 position, Vector2 size) {
  GameObject& picture = UiBuilder::AddBox(panel, name + "Button", position, size, Color::White());
  picture.GetComponent<Image>()->PreserveAspect = true;
  auto& button = picture.AddComponent<Button>();
  auto& banner = canvas.GetWorld().CreateObject(name, &canvas).AddComponent<CPBannerAd>();
  banner.bannerAdType = type;
  banner.MyAdBtn = &button;
}

}  // namespace

float MainMenuScene::GridPositionFor(int firstLevel) {
  return -kLevelsPerPage * kLevelStride / 2 - static_cast<float>(firstLevel - 1) * kLevelStride;
}

void MainMenuScene::Build(World& world) {
  GameObject& canvas = UiBuilder::AddCanvas(world, "MainMenuCanvas");
  UiBuilder::AddPanel(canvas, "MenuBackground", kBackdrop);
  // The menu lives on the canvas, which stays active, so its sequences outlast every panel.
  auto& menu = canvas.AddComponent<MainMenu>();
  AddMainPanel(canvas, menu);
  AddBusSelection(canvas, menu);
  AddModeSelection(canvas, menu);
  AddLevelPanels(canvas, menu);
  AddSettings(canvas, menu);
  AddCoinCounter(canvas, menu);
  AddFreeCoins(canvas, menu);
  AddDailyReward(canvas, menu);
  AddExit(canvas, menu);
  AddRewardedInterPopup(canvas, menu);
  AddLoading(canvas, menu);
  AddNotifications(canvas, menu);
  AddCrossPromotion(canvas, menu);
  // In the free space left and right of Play, clear of every button of the panel.
  AddCrossPromotionBanner(canvas, *menu.MainMenuPanel, "CPIconBannerAd",
                          CPBannerAd::BannerAdType::Icon, {-620, 70}, {220, 220});
  AddCrossPromotionBanner(canvas, *menu.MainMenuPanel, "CPRectBannerAd",
                          CPBannerAd::BannerAdType::Rect, {620, 70}, {560, 240});
}

void MainMenuScene::AddCoinCounter(GameObject& canvas, MainMenu& menu) {
  GameObject& counter = UiBuilder::AddBox(canvas, "CoinCounter", {-760, 470}, {340, 100}, kCard);
  counter.GetComponent<Image>()->RaycastTarget = false;
  AddMark(counter, "CoinIcon", "", {-120, 0}, {70, 70}, kBarFill, true);
  Text& cash = UiBuilder::AddLabel(counter, "TotalCash", "0", {40, 0}, {240, 90});
  cash.Align = Text::Alignment::Left;
  menu.TotalCash = &cash;
}

void MainMenuScene::AddMainPanel(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "MainMenuPanel", Color::Clear());
  menu.MainMenuPanel = &panel;
  panel.GetComponent<Image>()->RaycastTarget = false;
  UiBuilder::AddLabel(panel, "GameTitle", "SCHOOL BUS DRIVER", {0, 330}, {1400, 160}, 110);
  MainMenu* m = &menu;
  Bound(UiBuilder::AddButton(panel, "PlayButton", "PLAY", {0, 60}, {560, 170}),
        "OnMainMenuPlayClick", "", [m] { m->OnMainMenuPlayClick(); });
  struct Link {
    const char* Name;
    const char* Label;
    const char* Operation;
    void (MainMenu::*Call)();
    Vector2 At;
  };
  const Link links[] = {
      {"SettingsButton", "Settings", "OnSettingsClick", &MainMenu::OnSettingsClick, {-560, -170}},
      {"FreeCoinsButton",
       "Free Coins",
       "OnFreeCoinsBtnClick",
       &MainMenu::OnFreeCoinsBtnClick,
       {0, -170}},
      {"DailyRewardButton",
       "Daily Reward",
       "OnDailyRewardClick",
       &MainMenu::OnDailyRewardClick,
       {560, -170}},
      {"RateUsButton", "Rate Us", "RateUs", &MainMenu::RateUs, {-690, -360}},
      {"ShareButton", "Share", "OnShareButtonClick", &MainMenu::OnShareButtonClick, {-230, -360}},
      {"MoreGamesButton", "More Games", "MoreGames", &MainMenu::MoreGames, {230, -360}},
      {"PrivacyButton", "Privacy", "OnPrivacyClick", &MainMenu::OnPrivacyClick, {690, -360}},
  };
  for (const Link& link : links) {
    auto call = link.Call;
    Button& button =
        Bound(UiBuilder::AddButton(panel, link.Name, link.Label, link.At, {420, 130}, kChoice),
              link.Operation, "", [m, call] { (m->*call)(); });
    // Once consent was given, the privacy button reopens the consent choices.
    if (std::string_view(link.Name) == "PrivacyButton")
      button.Object().AddComponent<PrivacyHandler>();
  }
  // Top left, beside the coins: the top-right banner covers the other corner.
  Bound(UiBuilder::AddButton(panel, "ExitButton", "Exit", {-440, 470}, {220, 100}, kBack),
        "OnExitButtonClick", "", [m] { m->OnExitButtonClick(); });
}

void MainMenuScene::AddBusSelection(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "BusSelectionPanel", kPanel, false);
  menu.BusSelectionPanel = &panel;
  AddTitle(panel, "BusSelectionTitle", "Choose your bus");
  GameObject& stand = UiBuilder::AddBox(panel, "BusStand", {-250, 60}, {900, 520}, kCard);
  const auto buses = DataProvider::GetVehiclesDataList();
  for (std::size_t i = 0; i < buses.size(); ++i) {
    GameObject& bus = UiBuilder::AddBox(stand, buses[i].Name, {0, 20}, {700, 320},
                                        kBusColours[i % kBusColours.size()]);
    bus.GetComponent<Image>()->RaycastTarget = false;
    UiBuilder::AddLabel(bus, buses[i].Name + "Label", "Bus " + std::to_string(buses[i].Id), {0, 0},
                        {600, 120}, UiBuilder::kTitleFontSize);
    bus.SetActive(false);  // the stand shows its bus once the menu has read the choice
    menu.Buses.push_back(&bus);
  }
  MainMenu* m = &menu;
  Bound(UiBuilder::AddButton(panel, "LeftArrowButton", "<", {-800, 60}, {160, 200}, kChoice),
        "OnBusSelectionLeftArrowButtonClicked", "",
        [m] { m->OnBusSelectionLeftArrowButtonClicked(); });
  Bound(UiBuilder::AddButton(panel, "RightArrowButton", ">", {300, 60}, {160, 200}, kChoice),
        "OnBusSelectionRightArrowButtonClicked", "",
        [m] { m->OnBusSelectionRightArrowButtonClicked(); });
  AddStatBars(panel, menu);
  Button& play =
      UiBuilder::AddButton(panel, "PlayButtonOnBusSelection", "PLAY", {620, -380}, {440, 150});
  Bound(play, "OnBusSelectionPlayClick", "", [m] { m->OnBusSelectionPlayClick(); });
  menu.PlayButtonOnBusSelection = &play.Object();
  play.Object().SetActive(false);
  AddBuyOptions(panel, menu);
  AddBackButton(panel, menu, "BusSelectionBackButton", "BusSelection");
}

void MainMenuScene::AddStatBars(GameObject& panel, MainMenu& menu) {
  struct Bar {
    const char* Name;
    const char* Label;
    Image* MainMenu::*Field;
  };
  const Bar bars[] = {{"SpeedFillBar", "Speed", &MainMenu::SpeedFillBar},
                      {"HandlingFillBar", "Handling", &MainMenu::HandlingFillBar},
                      {"BrakesFillBar", "Brakes", &MainMenu::BrakesFillBar},
                      {"GripFillBar", "Grip", &MainMenu::GripFillBar}};
  float y = 260;
  for (const Bar& bar : bars) {
    UiBuilder::AddLabel(panel, std::string(bar.Name) + "Label", bar.Label, {480, y}, {260, 70})
        .Align = Text::Alignment::Left;
    GameObject& frame =
        UiBuilder::AddBox(panel, std::string(bar.Name) + "Frame", {720, y}, {360, 44}, kBarFrame);
    frame.GetComponent<Image>()->RaycastTarget = false;
    GameObject& fill = UiBuilder::AddBox(frame, bar.Name, {0, 0}, {360, 44}, kBarFill);
    auto* image = fill.GetComponent<Image>();
    image->RaycastTarget = false;
    image->Fill = Image::FillMethod::Horizontal;
    image->FillAmount = 0;
    menu.*bar.Field = image;
    y -= 100;
  }
}

void MainMenuScene::AddBuyOptions(GameObject& panel, MainMenu& menu) {
  GameObject& popup = UiBuilder::AddBox(panel, "BuyOptionsPopup", {620, -250}, {620, 400}, kCard);
  menu.BuyOptionsPopup = &popup;
  UiBuilder::AddLabel(popup, "BusPriceLabel", "Price", {-120, 130}, {260, 70});
  menu.BusPriceText = &UiBuilder::AddLabel(popup, "BusPriceText", "0", {120, 130}, {260, 70});
  MainMenu* m = &menu;
  Bound(UiBuilder::AddButton(popup, "BuyBusWithCoinsButton", "Buy", {-150, -20}, {260, 120}),
        "OnBuyBusWithCoinsButtonClicked", "", [m] { m->OnBuyBusWithCoinsButtonClicked(); });
  Bound(UiBuilder::AddButton(popup, "TryBusWithVAButton", "Try (video)", {150, -20}, {260, 120},
                             kChoice),
        "OnTryBusWithVAButtonClicked", "", [m] { m->OnTryBusWithVAButtonClicked(); });
  Bound(UiBuilder::AddButton(popup, "BusBuyCloseButton", "Close", {0, -145}, {260, 90}, kBack),
        "OnBackFromClick", "BusBuyPanel", [m] { m->OnBackFromClick("BusBuyPanel"); });
  popup.SetActive(false);
}

void MainMenuScene::AddModeSelection(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "ModeSelectionPanel", kPanel, false);
  menu.ModeSelectionPanel = &panel;
  AddTitle(panel, "ModeSelectionTitle", "Choose a mode");
  const char* names[] = {"PassengerMode", "ParkingMode", "MultistoreyMode"};
  const char* labels[] = {"Passenger", "Parking", "Multistorey"};
  MainMenu* m = &menu;
  for (int i = 0; i < 3; ++i) {
    const Vector2 at{static_cast<float>(i - 1) * 560, 20};
    const Vector2 size{480, 420};
    Button& button = UiBuilder::AddButton(panel, names[i], labels[i], at, size, kChoice);
    Bound(button, "OnModeSelectionClick", std::to_string(i),
          [m, i] { m->OnModeSelectionClick(i); });
    AddGlow(button.Object(), "Glow", {0, 0}, size, false);
    AddMark(button.Object(), "Lock", "Locked: watch a video", {0, -150}, {440, 90}, kLock, i != 0);
    menu.Modes.push_back(&button.Object());
  }
  AddBackButton(panel, menu, "ModeSelectionBackButton", "ModeSelection");
}

void MainMenuScene::AddLevelPanels(GameObject& canvas, MainMenu& menu) {
  AddLevelPanel(canvas, menu, "Passenger", 15, menu.PassengersLevelsGrid, menu.PassengersLevels,
                &MainMenu::OnPassengerLevelButtonClick);
  AddLevelPanel(canvas, menu, "Parking", 10, menu.ParkingLevelsGrid, menu.ParkingLevels,
                &MainMenu::OnParkingLevelButtonClick);
  AddLevelPanel(canvas, menu, "Multistorey", 10, menu.MultistoreyLevelsGrid, menu.MultistoreyLevels,
                &MainMenu::OnMultistoreyLevelButtonClick);
  menu.PassengersLevelsPanel = menu.PassengersLevelsGrid->Parent();
  menu.ParkingLevelsPanel = menu.ParkingLevelsGrid->Parent();
  menu.MultistoreyLevelsPanel = menu.MultistoreyLevelsGrid->Parent();
  menu.GridPosValueOnLevel1 = GridPositionFor(1);
  menu.GridPosValueOnLevel5 = GridPositionFor(5);
  menu.GridPosValueOnLevel9 = GridPositionFor(9);
  menu.GridPosValueOnLevel13 = GridPositionFor(13);
  menu.MSGridPosValueOnLevel1 = GridPositionFor(1);
  menu.MSGridPosValueOnLevel5 = GridPositionFor(5);
  menu.MSGridPosValueOnLevel9 = GridPositionFor(9);
}

GameObject& MainMenuScene::AddLevelPanel(GameObject& canvas, MainMenu& menu,
                                         const std::string& mode, int count, GameObject*& grid,
                                         std::vector<GameObject*>& buttons,
                                         void (MainMenu::*onLevel)(int)) {
  const std::string panelName =
      mode == "Passenger" ? "PassengersLevelsPanel" : mode + "LevelsPanel";
  GameObject& panel = UiBuilder::AddPanel(canvas, panelName, kPanel, false);
  AddTitle(panel, mode + "LevelsTitle", mode + " levels");
  GameObject& g = canvas.GetWorld().CreateObject(
      mode == "Passenger" ? "PassengersLevelsGrid" : mode + "LevelsGrid", &panel);
  auto& rect = g.AddComponent<RectTransform>();
  rect.Place(UiBuilder::kCentre, {GridPositionFor(1), MainMenu::kGridY},
             {static_cast<float>(count) * kLevelStride, kGridHeight});
  rect.Pivot = {0, 0.5f};
  grid = &g;
  MainMenu* m = &menu;
  for (int level = 1; level <= count; ++level) {
    Button& button = UiBuilder::AddButton(g, mode + "LevelButton" + std::to_string(level),
                                          std::to_string(level), {0, 0}, kLevelButtonSize, kChoice);
    auto* place = button.Object().GetComponent<RectTransform>();
    place->AnchorMin = place->AnchorMax = {0, 0.5f};
    place->AnchoredPosition = {kLevelStride / 2 + static_cast<float>(level - 1) * kLevelStride, 0};
    Bound(button, "On" + mode + "LevelButtonClick", std::to_string(level),
          [m, onLevel, level] { (m->*onLevel)(level); });
    GameObject& object = button.Object();
    AddGlow(object, "Glow", {0, 0}, kLevelButtonSize, false);
    AddMark(object, "Completed", "Completed", {0, -90}, {280, 60}, kTick, false);
    AddMark(object, "Locked", "Locked", {0, 0}, kLevelButtonSize, kLock, level != 1);
    // The highest open level draws the eye; the menu switches its effect on.
    auto& effect = object.AddComponent<UIActionManager>();
    effect.actionType = UIActionManager::ActionType::SHAKESCALE;
    effect.SetEnabled(false);
    buttons.push_back(&object);
  }
  // Paging arrows at the sides: every level of the mode can be reached, whichever page the grid
  // opened on.
  for (const auto& [side, label, direction] :
       {std::tuple{"Previous", "<", -1}, std::tuple{"Next", ">", 1}}) {
    const int dir = direction;
    Bound(UiBuilder::AddButton(panel, mode + "Levels" + side + "PageButton", label,
                               {static_cast<float>(dir) * 880, MainMenu::kGridY}, {120, 220},
                               kChoice),
          "OnLevelPageClick", std::to_string(dir), [m, dir] { m->OnLevelPageClick(dir); });
  }
  Bound(UiBuilder::AddButton(panel, mode + "LevelsPlayButton", "PLAY", {620, -380}, {440, 150}),
        "OnLevelSelectionPlayButtonClick", "", [m] { m->OnLevelSelectionPlayButtonClick(); });
  AddBackButton(panel, menu, mode + "LevelsBackButton", "LevelSelection");
  return panel;
}

void MainMenuScene::AddSettings(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "SettingsPanel", kPanel, false);
  menu.SettingsPanel = &panel;
  AddTitle(panel, "SettingsTitle", "Settings");
  const char* tabs[] = {"Sound", "Controls", "Graphics"};
  const char* pages[] = {"SoundSettingsPage", "ControlSettingsPage", "GraphicsSettingsPage"};
  MainMenu* m = &menu;
  for (int i = 0; i < 3; ++i) {
    const Vector2 at{static_cast<float>(i - 1) * 460, 300};
    menu.SettingsButtonGlow.push_back(
        &AddGlow(panel, std::string(tabs[i]) + "TabGlow", at, {400, 110}, i == 0));
    Bound(UiBuilder::AddButton(panel, std::string(tabs[i]) + "TabButton", tabs[i], at, {400, 110},
                               kChoice),
          "OnSettingsTypeButtonClick", std::to_string(i),
          [m, i] { m->OnSettingsTypeButtonClick(i); });
    GameObject& page = canvas.GetWorld().CreateObject(pages[i], &panel);
    page.AddComponent<RectTransform>().Stretch();
    page.SetActive(i == 0);
    menu.SettingTypes.push_back(&page);
  }
  AddSoundPage(*menu.SettingTypes[0], menu);
  AddControlsPage(*menu.SettingTypes[1], menu);
  AddGraphicsPage(*menu.SettingTypes[2], menu);
  // Bottom right: the big banner shown with the settings covers the bottom-left corner.
  AddBackButton(panel, menu, "SettingsBackButton", "Settings", {-kBackPosition.x, kBackPosition.y});
}

void MainMenuScene::AddSoundPage(GameObject& page, MainMenu& menu) {
  MainMenu* m = &menu;
  UiBuilder::AddLabel(page, "SoundLabel", "Sound", {-600, 120}, {300, 80});
  menu.SoundOnGlow = &AddGlow(page, "SoundOnGlow", {-200, 120}, kChoiceSize, false);
  Bound(UiBuilder::AddButton(page, "SoundOnButton", "On", {-200, 120}, kChoiceSize, kChoice),
        "SetSound", "1", [m] { m->SetSound(1); });
  menu.SoundOffGlow = &AddGlow(page, "SoundOffGlow", {200, 120}, kChoiceSize, false);
  Bound(UiBuilder::AddButton(page, "SoundOffButton", "Off", {200, 120}, kChoiceSize, kChoice),
        "SetSound", "0", [m] { m->SetSound(0); });
  struct Toggle {
    const char* Name;
    const char* Label;
    const char* Operation;
    void (MainMenu::*Call)();
    GameObject* MainMenu::*Tick;
    const char* TickName;
  };
  const Toggle toggles[] = {
      {"TrafficButton", "Traffic", "SetTraffic", &MainMenu::SetTraffic, &MainMenu::TrafficTick,
       "TrafficTick"},
      {"MiniMapButton", "Minimap", "SetMiniMap", &MainMenu::SetMiniMap, &MainMenu::MapTick,
       "MapTick"},
      {"ArrowButton", "Guide arrow", "SetArrow", &MainMenu::SetArrow, &MainMenu::ArrowTick,
       "ArrowTick"},
  };
  // The lower row starts right of the big banner shown with the settings.
  float x = -140;
  for (const Toggle& toggle : toggles) {
    auto call = toggle.Call;
    Button& button =
        UiBuilder::AddButton(page, toggle.Name, toggle.Label, {x, -120}, {400, 130}, kChoice);
    Bound(button, toggle.Operation, "", [m, call] { (m->*call)(); });
    menu.*toggle.Tick =
        &AddMark(button.Object(), toggle.TickName, "", {160, 0}, {50, 50}, kTick, false);
    x += 440;
  }
}

void MainMenuScene::AddControlsPage(GameObject& page, MainMenu& menu) {
  MainMenu* m = &menu;
  UiBuilder::AddLabel(page, "ControlTypeLabel", "Steering", {-720, 120}, {300, 80});
  struct Choice {
    const char* Name;
    const char* Label;
    GameObject* MainMenu::*Glow;
    const char* GlowName;
  };
  const Choice types[] = {
      {"TouchControlButton", "Buttons", &MainMenu::TouchControlGlow, "TouchControlGlow"},
      {"SteeringControlButton", "Wheel", &MainMenu::SteeringControlGlow, "SteeringControlGlow"},
      {"TiltControlButton", "Tilt", &MainMenu::TiltControlGlow, "TiltControlGlow"},
  };
  for (int i = 0; i < 3; ++i) {
    const Vector2 at{-320 + static_cast<float>(i) * 400, 120};
    menu.*types[i].Glow = &AddGlow(page, types[i].GlowName, at, kChoiceSize, false);
    Bound(UiBuilder::AddButton(page, types[i].Name, types[i].Label, at, kChoiceSize, kChoice),
          "SetControl", std::to_string(i), [m, i] { m->SetControl(i); });
  }
  UiBuilder::AddLabel(page, "ControlSideLabel", "Pedals side", {-160, -120}, {300, 80});
  const Choice sides[] = {
      {"LeftControlButton", "Left", &MainMenu::LeftControlGlow, "LeftControlGlow"},
      {"RightControlButton", "Right", &MainMenu::RightControlGlow, "RightControlGlow"},
  };
  for (int i = 0; i < 2; ++i) {
    const Vector2 at{220 + static_cast<float>(i) * 400, -120};
    menu.*sides[i].Glow = &AddGlow(page, sides[i].GlowName, at, kChoiceSize, false);
    Bound(UiBuilder::AddButton(page, sides[i].Name, sides[i].Label, at, kChoiceSize, kChoice),
          "SetControlSide", std::to_string(i), [m, i] { m->SetControlSide(i); });
  }
}

void MainMenuScene::AddGraphicsPage(GameObject& page, MainMenu& menu) {
  MainMenu* m = &menu;
  UiBuilder::AddLabel(page, "GraphicsLabel", "Graphics", {-720, 120}, {300, 80});
  const char* names[] = {"LowQualityButton", "MediumQualityButton", "HighQualityButton"};
  const char* labels[] = {"Low", "Medium", "High"};
  const char* glows[] = {"LowGlow", "MediumGlow", "HighGlow"};
  GameObject* MainMenu::*fields[] = {&MainMenu::LowGlow, &MainMenu::MediumGlow,
                                     &MainMenu::HighGlow};
  for (int i = 0; i < 3; ++i) {
    const Vector2 at{-320 + static_cast<float>(i) * 400, 120};
    menu.*fields[i] = &AddGlow(page, glows[i], at, kChoiceSize, false);
    Bound(UiBuilder::AddButton(page, names[i], labels[i], at, kChoiceSize, kChoice), "SetQuality",
          std::to_string(i), [m, i] { m->SetQuality(i); });
  }
}

void MainMenuScene::AddFreeCoins(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "FreeCoinsPanel", kDim, false);
  menu.FreeCoinsPanel = &panel;
  GameObject& card = UiBuilder::AddBox(panel, "FreeCoinsCard", {0, 0}, {1100, 560}, kCard);
  UiBuilder::AddLabel(card, "FreeCoinsMessage", "Watch a video for 300 free coins?", {0, 120},
                      {1000, 120}, 56);
  MainMenu* m = &menu;
  Bound(UiBuilder::AddButton(card, "FreeCoinsYesButton", "Yes", {-240, -140}),
        "OnFreeCoinsYesNoBtnClick", "Yes", [m] { m->OnFreeCoinsYesNoBtnClick("Yes"); });
  Bound(UiBuilder::AddButton(card, "FreeCoinsNoButton", "No", {240, -140}, UiBuilder::kButtonSize,
                             kBack),
        "OnFreeCoinsYesNoBtnClick", "No", [m] { m->OnFreeCoinsYesNoBtnClick("No"); });
}

void MainMenuScene::AddDailyReward(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "DailyRewardPanel", kPanel, false);
  menu.DailyRewardPanel = &panel;
  AddTitle(panel, "DailyRewardTitle", "Daily reward");
  auto& view = panel.AddComponent<DailyRewardView>();
  menu.DailyRewardPanelView = &view;
  const int days = static_cast<int>(DailyRewards::DefaultPrizes().size());
  for (int day = 0; day < days; ++day) {
    const Vector2 at{(static_cast<float>(day) - (days - 1) / 2.0f) * 250, 100};
    GameObject& slot =
        UiBuilder::AddBox(panel, "Day" + std::to_string(day + 1), at, {220, 280}, kCard);
    AddGlow(slot, "Today", {0, 0}, {220, 280}, false);
    UiBuilder::AddLabel(slot, "Prize", "", {0, 20}, {200, 180});
    AddMark(slot, "Claimed", "Claimed", {0, -100}, {200, 60}, kTick, false);
    view.Days.push_back(&slot);
  }
  view.TimerText = &UiBuilder::AddLabel(panel, "DailyRewardTimerText", "", {0, -160}, {1200, 90});
  auto& claim = UiBuilder::AddButton(panel, "ClaimButton", "Claim", {0, -320}, {440, 150});
  DailyRewardView* v = &view;
  Bound(claim, "ClaimDailyReward", "", [v] { v->OnClaimClick(); });
  view.ClaimButton = &claim;
  AddBackButton(panel, menu, "DailyRewardBackButton", "DailyReward");
}

void MainMenuScene::AddExit(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "ExitPanel", kDim, false);
  menu.ExitPanel = &panel;
  // Right of centre: the big banner beside it covers the bottom-left corner.
  GameObject& card = UiBuilder::AddBox(panel, "ExitCard", {300, 0}, {1100, 560}, kCard);
  UiBuilder::AddLabel(card, "ExitMessage", "Do you really want to quit?", {0, 120}, {1000, 120},
                      56);
  MainMenu* m = &menu;
  Button& yes = UiBuilder::AddButton(card, "YesButtonOnLoading", "YES", {-240, -140});
  Bound(yes, "OnExitYesNoButtonClick", "Yes", [m] { m->OnExitYesNoButtonClick("Yes"); });
  GameObject* label = yes.Object().FindChild("YesButtonOnLoadingText");
  label->SetName("TimerOnYesButton");
  menu.YesButtonOnLoading = &yes;
  menu.TimerOnYesButton = label->GetComponent<Text>();
  Bound(
      UiBuilder::AddButton(card, "ExitNoButton", "NO", {240, -140}, UiBuilder::kButtonSize, kBack),
      "OnExitYesNoButtonClick", "No", [m] { m->OnExitYesNoButtonClick("No"); });
}

void MainMenuScene::AddRewardedInterPopup(GameObject& canvas, MainMenu& menu) {
  GameObject& popup = UiBuilder::AddPanel(canvas, "RewardedInterPopup", kDim, false);
  menu.RewardedInterPopup = &popup;
  GameObject& card = UiBuilder::AddBox(popup, "RewardedInterCard", {0, 0}, {1100, 560}, kCard);
  UiBuilder::AddLabel(card, "RewardedInterMessage", "Watch a video for 300 free coins!", {0, 150},
                      {1000, 100}, 56);
  menu.RewardedInterTimerText =
      &UiBuilder::AddLabel(card, "RewardedInterTimerText", "", {0, 20}, {1000, 100});
  MainMenu* m = &menu;
  Bound(UiBuilder::AddButton(card, "SkipRewardedInterButton", "Skip", {0, -170},
                             UiBuilder::kButtonSize, kBack),
        "OnSkipRewardedInterClick", "", [m] { m->OnSkipRewardedInterClick(); });
}

void MainMenuScene::AddLoading(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "LoadingPanel", kBackdrop, false);
  menu.LoadingPanel = &panel;
  // Above the big banner, which covers the bottom-left corner while the bar fills.
  UiBuilder::AddLabel(panel, "LoadingText", "Loading…", {0, 160}, {800, 110},
                      UiBuilder::kTitleFontSize);
  GameObject& frame = UiBuilder::AddBox(panel, "LoadingBarFrame", {0, 30}, {1200, 60}, kBarFrame);
  GameObject& bar = UiBuilder::AddBox(frame, "LoadingFillBar", {0, 0}, {1200, 60}, kBarFill);
  auto* image = bar.GetComponent<Image>();
  image->Fill = Image::FillMethod::Horizontal;
  image->FillAmount = 0;
  menu.LoadingFillBar = image;
}

void MainMenuScene::AddNotifications(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "NotificationPanel", kDim, false);
  menu.NotificationPanel = &panel;
  menu.NewBusUnlockMsg = &AddMessage(panel, "NewBusUnlockMsg", "New bus unlocked!");
  menu.CoinsRewardedMsg = &AddMessage(panel, "CoinsRewardedMsg", "You got 300 coins!");
  menu.NoAdAvailableMsg =
      &AddMessage(panel, "NoAdAvailableMsg", "No video available right now.\nTry again later.");
}

// Hidden until the cross-promotion feed has a picture ready and the menu asks for it.
void MainMenuScene::AddCrossPromotion(GameObject& canvas, MainMenu& menu) {
  World& world = canvas.GetWorld();
  GameObject& panel = UiBuilder::AddPanel(canvas, "CPInterAd", kDim);
  auto* background = panel.GetComponent<Image>();
  background->SetEnabled(false);
  GameObject& holder = world.CreateObject("AdHolder", &panel);
  holder.AddComponent<RectTransform>().Stretch();
  holder.SetActive(false);
  GameObject& picture = UiBuilder::AddBox(holder, "AdImage", {0, 0}, {1500, 850}, Color::White());
  picture.GetComponent<Image>()->PreserveAspect = true;
  auto& pictureButton = picture.AddComponent<Button>();
  Button& close = UiBuilder::AddButton(holder, "AdCloseBtn", "X", {820, 460}, {130, 130}, kBack);
  GameObject& icon = world.CreateObject("CloseIcon", &close.Object());
  icon.AddComponent<RectTransform>().Stretch();
  // The cross appears only once the ad may be closed; until then the countdown stands there.
  close.Object().FindChild("AdCloseBtnText")->SetParent(&icon, false);
  GameObject& countdown = world.CreateObject("CountdownText", &holder);
  countdown.AddComponent<RectTransform>().Place(UiBuilder::kCentre, {820, 460}, {130, 130});
  countdown.AddComponent<Text>("3");
  auto& ad = panel.AddComponent<CPInterstitialAd>();
  ad.BgImage = background;
  ad.AdHolder = &holder;
  ad.AdImage = picture.GetComponent<Image>();
  ad.AdBtn = &pictureButton;
  ad.AdCloseBtn = &close;
  ad.CloseIcon = &icon;
  ad.CountdownText = &countdown;
  menu.CPInterAd = &ad;
}

}  // namespace sb
