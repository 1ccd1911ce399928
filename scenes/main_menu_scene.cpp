/*
 * Builds the main menu's object tree in code: one canvas holding a backdrop, the MainMenu
 * component, and the pages, popups and banners it drives. Build creates the menu first and passes
 * it to each builder, which makes its objects, stores pointers to them in the menu's fields and
 * ties button presses to methods of the menu or of the daily reward view. The builders only set a
 * starting state, with pages hidden and bars empty, which those components change later. Order
 * matters in two ways: later siblings lie over earlier ones, and some steps read menu fields that
 * an earlier builder filled.
 */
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
#include "platform/render/model_stand.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/interface_art.h"
#include "scenes/ui_builder.h"
#include "services/cp_banner_ad.h"
#include "services/cp_interstitial_ad.h"
#include "state/data_provider.h"

namespace sb {
namespace {

// Each menu page dims the sunny backdrop a little and sets its content on cards.
constexpr Color kPanel{0.03f, 0.05f, 0.11f, 0.45f};
constexpr Color kCard = UiPalette::Panel;
constexpr Color kDim = UiPalette::Dim;
constexpr Color kGlow = UiPalette::Glow;
constexpr Color kLock{0.05f, 0.08f, 0.15f, 0.93f};
// Pages drawn over the main panel hide it.
constexpr Color kOverlay{0.03f, 0.05f, 0.11f, 0.88f};
constexpr Color kTick = UiPalette::Go;
constexpr Color kBack = UiPalette::Stop;
constexpr Color kChoice = UiPalette::Choice;
constexpr Color kBarFrame = UiPalette::Track;
constexpr Color kBarFill = UiPalette::BusYellow;
// Top left, under the coin counter: the big banner some pages show fills the bottom left.
constexpr Vector2 kBackPosition{-790, 330};
constexpr Vector2 kBackSize{260, 110};
// Popups and pages stand this far right of the centre, clear of the big banner's slot.
constexpr float kShiftX = 200;
// Three copies of one symbol in a single string, so a finished level needs one mark with one text
// rather than three objects to switch on and off.
constexpr const char* kStars = "\uf005\uf005\uf005";
// The margin is the total for both sides, so a glow stands out 12 units past each edge: a 360 by
// 120 setting button gets a 384 by 144 frame.
constexpr Vector2 kGlowMargin{24, 24};
constexpr Vector2 kLevelButtonSize{300, 260};
// Tall enough for a level button with its glow round it: 260 plus the 24 of margin is 284.
constexpr float kGridHeight = 300;
// Models and colours are picked by a bus's place in the vehicle list, wrapped by each array's own
// size. With four entries in each, a fifth bus (index 4) would take entry 0 of both. Keep the two
// arrays in the same order, or a bus's side view and its turning model stop matching.
constexpr std::array<const char*, 4> kBusModels{"bus_classic", "bus_flat", "bus_mini", "bus_coach"};
constexpr std::array<Color, 4> kBusColours{
    Color{0.98f, 0.76f, 0.10f, 1}, Color{0.95f, 0.55f, 0.10f, 1}, Color{0.30f, 0.65f, 0.95f, 1},
    Color{0.85f, 0.25f, 0.25f, 1}};

// A template because each lambda has its own type; it is turned into a std::function here, so the
// call sites can pass a bare lambda. The operation and argument strings travel beside the callable
// and are not used to find it, so when a lambda's call or its argument changes, its strings have
// to be changed by hand too.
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
  Image& image = *glow.GetComponent<Image>();
  image.RaycastTarget = false;
  image.Color = UiPalette::BusYellow;
  image.Outline = 8;
  UiBuilder::Round(glow, UiBuilder::kPanelRadius);
  glow.SetActive(active);
  return glow;
}

// A mark on top of an element, such as a tick or a padlock; never takes a press.
GameObject& AddMark(GameObject& parent, const std::string& name, std::string label,
                    Vector2 position, Vector2 size, Color color, bool active,
                    const char* icon = nullptr) {
  GameObject& mark = UiBuilder::AddBox(parent, name, position, size, color);
  mark.GetComponent<Image>()->RaycastTarget = false;
  // Rounding stops at half the height, so a low mark gets full round ends and no larger radius
  // than it can hold: a 52 high tick is limited to 26.
  UiBuilder::Round(mark, std::min(UiBuilder::kButtonRadius, size.y / 2));
  // A mark with neither words nor an icon, such as the coin pictures, gets no Text child. Callers
  // that go on to dereference the mark's Text, as the level buttons do, must therefore pass one or
  // the other.
  if (!label.empty() || icon) {
    Text& text = UiBuilder::AddLabel(mark, name + "Text", std::move(label), {0, 0}, size, 32);
    text.Face = Text::FontFace::Bold;
    if (icon) text.Icon = icon;
  }
  mark.SetActive(active);
  return mark;
}

// The string panelName is the key handed to OnBackFromClick, not the name of an object: the page
// called BusSelectionPanel passes "BusSelection". The lambda captures it by value, because the
// caller's string may be a temporary that is gone long before the button is pressed.
void AddBackButton(GameObject& panel, MainMenu& menu, const std::string& name,
                   const std::string& panelName, Vector2 at = kBackPosition) {
  MainMenu* m = &menu;
  Bound(UiBuilder::AddButton(panel, name, "Back", at, kBackSize, kBack, Icon::Back),
        "OnBackFromClick", panelName, [m, panelName] { m->OnBackFromClick(panelName); });
}

// Over the page's content, under the top of the screen, where the top-right banner's slot ends.
void AddTitle(GameObject& panel, const std::string& name, const std::string& title,
              const char* icon = nullptr, float x = 0) {
  // Callers may leave the icon out; the null default is swapped for an empty text here so that a
  // null pointer is not assigned to Icon.
  UiBuilder::AddTitle(panel, name, title, {x, 385}, {900, 100}).Icon = icon ? icon : "";
}

// The symbol stands over the words: before them, it pushed the first of two lines off centre.
GameObject& AddMessage(GameObject& parent, const std::string& name, std::string text,
                       const char* icon) {
  // The card starts hidden inside a panel that is hidden as well, so a message appears only when
  // both the panel and its card are active.
  GameObject& card = UiBuilder::AddCard(parent, name, {kShiftX, 0}, {1000, 300}, UiPalette::Raised);
  Text& symbol = UiBuilder::AddLabel(card, name + "Icon", "", {0, 80}, {120, 90}, 64);
  symbol.Icon = icon;
  symbol.Color = UiPalette::Coin;
  Text& words = UiBuilder::AddLabel(card, name + "Text", std::move(text), {0, -35}, {920, 150}, 44);
  words.Face = Text::FontFace::Bold;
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
  UiBuilder::Round(picture, UiBuilder::kButtonRadius, UiBuilder::kButtonShadow);
  auto& button = picture.AddComponent<Button>();
  auto& banner = canvas.GetWorld().CreateObject(name, &canvas).AddComponent<CPBannerAd>();
  banner.bannerAdType = type;
  // The button is handed to the banner component and not bound here, unlike the menu's own
  // buttons, so what a press does is left to that component.
  banner.MyAdBtn = &button;
}

}  // namespace

// Gives the x of the grid's left edge, measured from the centre of the screen, that puts
// firstLevel in the first slot of the page. Half a page to the left centres the page, and each
// earlier level pushes the grid one stride further left. For firstLevel 5 that is half a page plus
// four strides. It holds only while the grid's pivot is on its left edge, as AddLevelPanel sets
// it.
float MainMenuScene::GridPositionFor(int firstLevel) {
  return -kLevelsPerPage * kLevelStride / 2 - static_cast<float>(firstLevel - 1) * kLevelStride;
}

// The order of the calls is also the order in which things lie over each other. The coin counter
// comes after the selection pages and the settings, so it stays visible on them, while the free
// coins, reward, exit and loading panels come later and cover it. Notifications and the
// full-screen promotion follow the loading panel. A new page should be put in with this in mind.
void MainMenuScene::Build(World& world) {
  GameObject& canvas = UiBuilder::AddCanvas(world, "MainMenuCanvas");
  UiBuilder::AddPanel(canvas, "MenuBackground", Color::White()).GetComponent<Image>()->Picture =
      InterfaceArt::Of(world).Backdrop();
  // The menu lives on the canvas, which stays active, so its sequences outlast every panel.
  auto& menu = canvas.AddComponent<MainMenu>();
  // Must run before the two promotion banners at the end of Build, which dereference
  // menu.MainMenuPanel.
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
  // A radius of 50 on a counter 100 high gives it fully round ends.
  UiBuilder::Round(counter, 50, UiBuilder::kButtonShadow);
  GameObject& coin = AddMark(counter, "CoinIcon", "", {-120, 0}, {76, 76}, Color::White(), true);
  coin.GetComponent<Image>()->Picture = InterfaceArt::Of(canvas.GetWorld()).Coin();
  Text& cash = UiBuilder::AddLabel(counter, "TotalCash", "0", {40, 0}, {240, 90}, 52);
  cash.Align = Text::Alignment::Left;
  cash.Face = Text::FontFace::Mono;
  cash.Color = UiPalette::Coin;
  // The "0" is a placeholder; the menu writes the balance through this pointer.
  menu.TotalCash = &cash;
}

void MainMenuScene::AddMainPanel(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "MainMenuPanel", Color::Clear());
  menu.MainMenuPanel = &panel;
  // The panel covers the whole canvas but is only a transparent holder, so it lets presses through
  // and leaves them to its buttons.
  panel.GetComponent<Image>()->RaycastTarget = false;
  // The ribbon is added before the title, which has the same centre, so that the words lie on top
  // of it.
  GameObject& ribbon =
      UiBuilder::AddBox(panel, "GameTitleRibbon", {0, 300}, {1240, 180}, UiPalette::BusYellow);
  UiBuilder::Round(ribbon, UiBuilder::kPanelRadius, UiBuilder::kPanelShadow);
  ribbon.GetComponent<Image>()->RaycastTarget = false;
  Text& title =
      UiBuilder::AddTitle(panel, "GameTitle", "SCHOOL BUS DRIVER", {0, 300}, {1200, 160}, 100);
  title.Color = UiPalette::Trim;
  title.Icon = Icon::Bus;
  // A plain pointer for the lambdas to copy. The menu is a component of the canvas that also holds
  // these buttons, so the raw pointer relies on the canvas keeping both for the same time.
  MainMenu* m = &menu;
  Button& play = UiBuilder::AddButton(panel, "PlayButton", "PLAY", {0, 60}, {560, 170},
                                      UiPalette::Go, Icon::Play);
  play.Object().GetComponentInChildren<Text>(true)->FontSize = 64;
  Bound(play, "OnMainMenuPlayClick", "", [m] { m->OnMainMenuPlayClick(); });
  struct Link {
    const char* Name;
    const char* Label;
    const char* Operation;
    void (MainMenu::*Call)();
    Vector2 At;
    const char* Icon;
    Color Colour;
  };
  // One row per secondary button: three at y -170 and four at y -360. All share one size, 390
  // wide, so the closer lower row, at steps of 440, still leaves 50 units between neighbours.
  const Link links[] = {
      {"SettingsButton",
       "Settings",
       "OnSettingsClick",
       &MainMenu::OnSettingsClick,
       {-560, -170},
       Icon::Settings,
       kChoice},
      {"FreeCoinsButton",
       "Free Coins",
       "OnFreeCoinsBtnClick",
       &MainMenu::OnFreeCoinsBtnClick,
       {0, -170},
       Icon::Video,
       UiPalette::Coin},
      {"DailyRewardButton",
       "Daily Reward",
       "OnDailyRewardClick",
       &MainMenu::OnDailyRewardClick,
       {560, -170},
       Icon::Gift,
       UiPalette::Coin},
      {"RateUsButton", "Rate Us", "RateUs", &MainMenu::RateUs, {-660, -360}, Icon::Rate, kChoice},
      {"ShareButton",
       "Share",
       "OnShareButtonClick",
       &MainMenu::OnShareButtonClick,
       {-220, -360},
       Icon::Share,
       kChoice},
      {"MoreGamesButton",
       "More Games",
       "MoreGames",
       &MainMenu::MoreGames,
       {220, -360},
       Icon::More,
       kChoice},
      {"PrivacyButton",
       "Privacy",
       "OnPrivacyClick",
       &MainMenu::OnPrivacyClick,
       {660, -360},
       Icon::Privacy,
       kChoice},
  };
  // The colour of the words follows from the button's own colour: a blue part under 0.5 counts as
  // gold and gets the dark trim colour. A new link in another colour low in blue would get dark
  // words too. The privacy button is recognised by comparing the text of its name through
  // string_view, since comparing the two pointers would not be reliable.
  for (const Link& link : links) {
    // The member pointer is copied out so that the lambda owns it. The links array is local to
    // this method, and a reference to it would be dangling by the time of a press.
    auto call = link.Call;
    Button& button = UiBuilder::AddButton(panel, link.Name, link.Label, link.At, {390, 130},
                                          link.Colour, link.Icon);
    // Dark words on the gold buttons.
    if (link.Colour.b < 0.5f)
      button.Object().GetComponentInChildren<Text>(true)->Color = UiPalette::Trim;
    Bound(button, link.Operation, "", [m, call] { (m->*call)(); });
    // Once consent was given, the privacy button reopens the consent choices.
    if (std::string_view(link.Name) == "PrivacyButton")
      button.Object().AddComponent<PrivacyHandler>();
  }
  // Top left under the coin counter: the top right is the banner's.
  Bound(
      UiBuilder::AddButton(panel, "ExitButton", "Exit", {-820, 345}, {220, 100}, kBack, Icon::Exit),
      "OnExitButtonClick", "", [m] { m->OnExitButtonClick(); });
}

// Lays the page out in two halves: the stand with its arrows on the left, and the statistics on
// the right with either Play or the buying popup under them. Both of those, and all the buses,
// start hidden, so the page shows no bus until the menu has made its choice.
void MainMenuScene::AddBusSelection(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "BusSelectionPanel", kPanel, false);
  menu.BusSelectionPanel = &panel;
  AddTitle(panel, "BusSelectionTitle", "Choose your bus", Icon::Bus);
  // Opaque, in the colour the stand's model is drawn on, so the model's picture has no edge.
  GameObject& stand =
      UiBuilder::AddBox(panel, "BusStand", {-290, 0}, {860, 540}, {kCard.r, kCard.g, kCard.b, 1});
  UiBuilder::Round(stand, UiBuilder::kPanelRadius, UiBuilder::kPanelShadow);
  // The turntable the bus stands on, just under the model's picture.
  UiBuilder::AddBox(stand, "BusStandFloor", {0, -140}, {760, 30}, UiPalette::Raised)
      .GetComponent<Image>()
      ->CornerRadius = 15;
  // One object per vehicle, in list order. The menu's Buses vector is filled in the same order, so
  // an index into it is also an index into the vehicle list.
  const auto buses = DataProvider::GetVehiclesDataList();
  for (std::size_t i = 0; i < buses.size(); ++i) {
    GameObject& bus = UiBuilder::AddBox(stand, buses[i].Name, {0, 30}, {660, 300}, Color::White());
    Image& side = *bus.GetComponent<Image>();
    side.RaycastTarget = false;
    side.PreserveAspect = true;
    side.Picture = InterfaceArt::Of(canvas.GetWorld()).BusSide(kBusColours[i % kBusColours.size()]);
    Text& name =
        UiBuilder::AddTitle(bus, buses[i].Name + "Label", "Bus " + std::to_string(buses[i].Id),
                            {0, -225}, {600, 80}, 52);
    name.Color = UiPalette::Coin;
    // Over the side view, the bus's model turning on the stand, drawn off screen by the
    // renderer on the card's colour; clear until its first drawing (and in a headless game), so
    // the side view shows until then.
    GameObject& view =
        UiBuilder::AddBox(bus, buses[i].Name + "StandView", {0, 0}, {660, 300}, Color::White());
    Image& turning = *view.GetComponent<Image>();
    turning.RaycastTarget = false;
    auto& model = view.AddComponent<ModelStand>();
    model.Model = kBusModels[i % kBusModels.size()];
    model.Width = 660;
    model.Height = 300;
    model.Background = {kCard.r, kCard.g, kCard.b, 1};
    // The model stand and the image share this one picture: the stand has it as its output and the
    // image shows it, so a new drawing needs no copying between them. Replacing the pointer on one
    // side alone would cut that link.
    model.Output = std::make_shared<Picture>();
    model.Output->Width = model.Width;
    model.Output->Height = model.Height;
    // Four values for each pixel, all zero, which is fully transparent, so 660 by 300 takes 792000
    // of them. The width is widened to size_t before multiplying, so the product is not worked out
    // in int.
    model.Output->Pixels.assign(static_cast<std::size_t>(model.Width) * model.Height * 4, 0);
    model.Output->Label = model.Model;
    turning.Picture = model.Output;
    bus.SetActive(false);  // the stand shows its bus once the menu has read the choice
    menu.Buses.push_back(&bus);
  }
  MainMenu* m = &menu;
  Bound(UiBuilder::AddButton(panel, "LeftArrowButton", "", {-800, 40}, {160, 200}, kChoice,
                             Icon::Left),
        "OnBusSelectionLeftArrowButtonClicked", "",
        [m] { m->OnBusSelectionLeftArrowButtonClicked(); });
  Bound(UiBuilder::AddButton(panel, "RightArrowButton", "", {230, 40}, {160, 200}, kChoice,
                             Icon::Right),
        "OnBusSelectionRightArrowButtonClicked", "",
        [m] { m->OnBusSelectionRightArrowButtonClicked(); });
  AddStatBars(panel, menu);
  Button& play = UiBuilder::AddButton(panel, "PlayButtonOnBusSelection", "PLAY", {620, -380},
                                      {440, 150}, UiPalette::Go, Icon::Play);
  Bound(play, "OnBusSelectionPlayClick", "", [m] { m->OnBusSelectionPlayClick(); });
  menu.PlayButtonOnBusSelection = &play.Object();
  // Play stands within the area of the buying popup made next: it reaches from y -455 to -305, the
  // popup from -500 to -100. Showing both would lay the popup over it, so both start hidden and
  // the menu decides which one appears.
  play.Object().SetActive(false);
  AddBuyOptions(panel, menu);
  AddBackButton(panel, menu, "BusSelectionBackButton", "BusSelection");
}

// Each row pairs its texts with a pointer to the MainMenu field that receives the bar, so one loop
// can fill four different fields. A new statistic needs a field in the menu and a row here, and
// the card has to grow with it.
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
  // Clear of the buying popup under it.
  GameObject& card = UiBuilder::AddBox(panel, "BusStatsCard", {650, 115}, {600, 390}, kCard);
  UiBuilder::Round(card, UiBuilder::kPanelRadius, UiBuilder::kPanelShadow);
  card.GetComponent<Image>()->RaycastTarget = false;
  // The rows run down by 90: 250, 160, 70 and -20. Their middle is 115, which is the centre of the
  // card, so the first and last rows have equal margins.
  float y = 250;
  for (const Bar& bar : bars) {
    UiBuilder::AddLabel(panel, std::string(bar.Name) + "Label", bar.Label, {500, y}, {240, 70})
        .Align = Text::Alignment::Left;
    GameObject& frame =
        UiBuilder::AddBox(panel, std::string(bar.Name) + "Frame", {770, y}, {300, 36}, kBarFrame);
    frame.GetComponent<Image>()->RaycastTarget = false;
    UiBuilder::Round(frame, 18);
    // The fill is a child of the frame with exactly its size. Progress is shown by FillAmount and
    // not by changing the width, so the bar keeps its place and its layout at any value.
    GameObject& fill = UiBuilder::AddBox(frame, bar.Name, {0, 0}, {300, 36}, kBarFill);
    auto* image = fill.GetComponent<Image>();
    image->RaycastTarget = false;
    image->CornerRadius = 18;
    image->Fill = Image::FillMethod::Horizontal;
    image->FillAmount = 0;
    menu.*bar.Field = image;
    y -= 90;
  }
}

// Builds the offer for a bus the player does not own: its price, a coin purchase, a try for a
// video, and a way to close. The popup's top edge is at -100 and the stats card ends at -80, which
// leaves a gap of 20 units.
void MainMenuScene::AddBuyOptions(GameObject& panel, MainMenu& menu) {
  // Under the stats card, as wide as it and edge to edge with it.
  GameObject& popup =
      UiBuilder::AddCard(panel, "BuyOptionsPopup", {650, -300}, {600, 400}, UiPalette::Raised);
  menu.BuyOptionsPopup = &popup;
  Text& priceLabel = UiBuilder::AddLabel(popup, "BusPriceLabel", "Price", {-150, 135}, {240, 70});
  priceLabel.Icon = Icon::Lock;
  priceLabel.Color = UiPalette::Muted;
  menu.BusPriceText = &UiBuilder::AddLabel(popup, "BusPriceText", "0", {110, 135}, {300, 80}, 56);
  menu.BusPriceText->Face = Text::FontFace::Mono;
  menu.BusPriceText->Color = UiPalette::Coin;
  menu.BusPriceText->Icon = Icon::Coin;
  MainMenu* m = &menu;
  Bound(UiBuilder::AddButton(popup, "BuyBusWithCoinsButton", "Buy", {-145, 10}, {260, 120},
                             UiPalette::Go, Icon::Cart),
        "OnBuyBusWithCoinsButtonClicked", "", [m] { m->OnBuyBusWithCoinsButtonClicked(); });
  Bound(UiBuilder::AddButton(popup, "TryBusWithVAButton", "Try", {145, 10}, {260, 120}, kChoice,
                             Icon::Video),
        "OnTryBusWithVAButtonClicked", "", [m] { m->OnTryBusWithVAButtonClicked(); });
  // Closing goes through the same OnBackFromClick as the pages' back buttons, with a key of its
  // own, "BusBuyPanel". The object is called BuyOptionsPopup, so renaming it does not affect the
  // key.
  Bound(UiBuilder::AddButton(popup, "BusBuyCloseButton", "Close", {0, -125}, {270, 100}, kBack,
                             Icon::Close),
        "OnBackFromClick", "BusBuyPanel", [m] { m->OnBackFromClick("BusBuyPanel"); });
  popup.SetActive(false);
}

// The four arrays run in parallel, and the index is the mode number given to OnModeSelectionClick
// and the position in menu.Modes. Changing their order changes what each button starts, so all the
// arrays and the menu's meaning of the number must change together.
void MainMenuScene::AddModeSelection(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "ModeSelectionPanel", kPanel, false);
  menu.ModeSelectionPanel = &panel;
  AddTitle(panel, "ModeSelectionTitle", "Choose a mode");
  const char* names[] = {"PassengerMode", "ParkingMode", "MultistoreyMode"};
  const char* labels[] = {"Passenger", "Parking", "Multistorey"};
  const char* icons[] = {Icon::Child, Icon::Parking, Icon::Building};
  const char* blurbs[] = {"Pick the children up and take them to school",
                          "Through the checkpoints into the bay", "Park on every floor"};
  MainMenu* m = &menu;
  for (int i = 0; i < 3; ++i) {
    // Centres at x -560, 0 and 560. With tiles 520 wide that leaves 40 units between neighbours.
    const Vector2 at{static_cast<float>(i - 1) * 560, 20};
    // Wide enough for each description on one line, so that the three stand level.
    const Vector2 size{520, 420};
    Button& button = UiBuilder::AddButton(panel, names[i], labels[i], at, size, kChoice);
    Bound(button, "OnModeSelectionClick", std::to_string(i),
          [m, i] { m->OnModeSelectionClick(i); });
    GameObject& mode = button.Object();
    UiBuilder::Round(mode, UiBuilder::kPanelRadius, UiBuilder::kPanelShadow);
    Text& big = UiBuilder::AddLabel(mode, names[i] + std::string("Icon"), "", {0, 95}, {300, 150});
    big.Icon = icons[i];
    big.FontSize = 120;
    big.Color = UiPalette::BusYellow;
    // The button's own label is moved down to make room for the big icon. The lookup relies on
    // that label being found ahead of the icon's text, which was added after it.
    mode.GetComponentInChildren<Text>(true)->Object().GetComponent<RectTransform>()->Place(
        UiBuilder::kCentre, {0, -25}, {440, 70});
    mode.GetComponentInChildren<Text>(true)->FontSize = 52;
    UiBuilder::AddLabel(mode, names[i] + std::string("Blurb"), blurbs[i], {0, -85}, {490, 70}, 24)
        .Color = UiPalette::Muted;
    AddGlow(mode, "Glow", {0, 0}, size, false);
    // Mode 0 starts open and the others start under a lock. This is only the state before the menu
    // sets the locks itself.
    AddMark(mode, "Lock", "Watch a video", {0, -160}, {480, 80}, kLock, i != 0, Icon::Lock);
    // Pushed in the order of the mode numbers, so Modes[i] is the button that reports i.
    menu.Modes.push_back(&button.Object());
  }
  AddBackButton(panel, menu, "ModeSelectionBackButton", "ModeSelection");
}

// Makes the three level pages with one shared builder, passing references to the menu fields it
// should fill and the method its buttons call. The counts, 15, 10 and 10, decide how many buttons
// each mode gets.
void MainMenuScene::AddLevelPanels(GameObject& canvas, MainMenu& menu) {
  AddLevelPanel(canvas, menu, "Passenger", 15, menu.PassengersLevelsGrid, menu.PassengersLevels,
                &MainMenu::OnPassengerLevelButtonClick);
  AddLevelPanel(canvas, menu, "Parking", 10, menu.ParkingLevelsGrid, menu.ParkingLevels,
                &MainMenu::OnParkingLevelButtonClick);
  AddLevelPanel(canvas, menu, "Multistorey", 10, menu.MultistoreyLevelsGrid, menu.MultistoreyLevels,
                &MainMenu::OnMultistoreyLevelButtonClick);
  // The builder stores only the grid, so the page is taken from the grid's parent. These lines
  // have to follow the three calls above, which set the grid pointers.
  menu.PassengersLevelsPanel = menu.PassengersLevelsGrid->Parent();
  menu.ParkingLevelsPanel = menu.ParkingLevelsGrid->Parent();
  menu.MultistoreyLevelsPanel = menu.MultistoreyLevelsGrid->Parent();
  // Where the grid has to stand to open on the page starting with that level. The starts are four
  // apart, so the page from 13 holds the passenger levels 13 to 15 and the page from 9 ends with
  // level 10 in the shorter modes.
  menu.GridPosValueOnLevel1 = GridPositionFor(1);
  menu.GridPosValueOnLevel5 = GridPositionFor(5);
  menu.GridPosValueOnLevel9 = GridPositionFor(9);
  menu.GridPosValueOnLevel13 = GridPositionFor(13);
  menu.MSGridPosValueOnLevel1 = GridPositionFor(1);
  menu.MSGridPosValueOnLevel5 = GridPositionFor(5);
  menu.MSGridPosValueOnLevel9 = GridPositionFor(9);
}

// The parameters grid and buttons are references to the menu's own fields, so filling them here
// fills the menu. The mode text serves as the prefix of object names and as part of the operation
// string, not just as a title, so changing it renames all of these.
GameObject& MainMenuScene::AddLevelPanel(GameObject& canvas, MainMenu& menu,
                                         const std::string& mode, int count, GameObject*& grid,
                                         std::vector<GameObject*>& buttons,
                                         void (MainMenu::*onLevel)(int)) {
  // The passenger page and its grid carry an extra "s" in their names, unlike the other modes and
  // unlike the passenger buttons themselves.
  const std::string panelName =
      mode == "Passenger" ? "PassengersLevelsPanel" : mode + "LevelsPanel";
  GameObject& panel = UiBuilder::AddPanel(canvas, panelName, kPanel, false);
  AddTitle(panel, mode + "LevelsTitle", mode + " levels");
  GameObject& g = canvas.GetWorld().CreateObject(
      mode == "Passenger" ? "PassengersLevelsGrid" : mode + "LevelsGrid", &panel);
  auto& rect = g.AddComponent<RectTransform>();
  rect.Place(UiBuilder::kCentre, {GridPositionFor(1), MainMenu::kGridY},
             {static_cast<float>(count) * kLevelStride, kGridHeight});
  // The pivot goes on the left edge, so the grid's x is the position of that edge. GridPositionFor
  // counts on this: with a centred pivot, grids of 15 and of 10 levels would need different
  // positions for the same page.
  rect.Pivot = {0, 0.5f};
  grid = &g;
  MainMenu* m = &menu;
  for (int level = 1; level <= count; ++level) {
    Button& button = UiBuilder::AddButton(g, mode + "LevelButton" + std::to_string(level),
                                          std::to_string(level), {0, 0}, kLevelButtonSize, kChoice);
    Text& number = *button.Object().GetComponentInChildren<Text>(true);
    number.FontSize = 110;
    number.Object().GetComponent<RectTransform>()->Place(UiBuilder::kCentre, {0, 20}, {300, 160});
    // The button was made around the centre of its parent and is now anchored to the grid's left
    // edge, so its place depends on its level and not on how many levels there are. Level 1 stands
    // half a stride in and level 3 two and a half strides in, in the middle of its slot.
    auto* place = button.Object().GetComponent<RectTransform>();
    place->AnchorMin = place->AnchorMax = {0, 0.5f};
    place->AnchoredPosition = {kLevelStride / 2 + static_cast<float>(level - 1) * kLevelStride, 0};
    Bound(button, "On" + mode + "LevelButtonClick", std::to_string(level),
          [m, onLevel, level] { (m->*onLevel)(level); });
    GameObject& object = button.Object();
    AddGlow(object, "Glow", {0, 0}, kLevelButtonSize, false);
    // Stars for a level done; a padlock over one not yet open.
    GameObject& done =
        AddMark(object, "Completed", "", {0, -90}, {280, 60}, Color::Clear(), false, kStars);
    done.GetComponentInChildren<Text>(true)->Color = UiPalette::Coin;
    done.GetComponentInChildren<Text>(true)->FontSize = 44;
    // A padlock under the number, which shows through the cover.
    Text& padlock =
        *AddMark(object, "Locked", "", {0, 0}, kLevelButtonSize, kLock, level != 1, Icon::Lock)
             .GetComponentInChildren<Text>(true);
    padlock.FontSize = 56;
    padlock.Object().GetComponent<RectTransform>()->Place(UiBuilder::kCentre, {0, -85}, {200, 70});
    // The highest open level draws the eye; the menu switches its effect on.
    auto& effect = object.AddComponent<UIActionManager>();
    effect.actionType = UIActionManager::ActionType::SHAKESCALE;
    // Switched off from the start, so no button shakes until the menu picks one.
    effect.SetEnabled(false);
    // Level numbers start at 1 and the vector at 0, so level n is buttons[n - 1].
    buttons.push_back(&object);
  }
  // Paging arrows at the sides: every level of the mode can be reached, whichever page the grid
  // opened on.
  for (const auto& [side, icon, direction] :
       {std::tuple{"Previous", Icon::Left, -1}, std::tuple{"Next", Icon::Right, 1}}) {
    // The names in the loop header are structured bindings, which a lambda cannot capture before
    // C++20, so the direction is copied into an ordinary variable. It also places the arrow: -1
    // gives x -900 and 1 gives 900.
    const int dir = direction;
    Bound(UiBuilder::AddButton(panel, mode + "Levels" + side + "PageButton", "",
                               {static_cast<float>(dir) * 900, MainMenu::kGridY}, {90, 220},
                               kChoice, icon),
          "OnLevelPageClick", std::to_string(dir), [m, dir] { m->OnLevelPageClick(dir); });
  }
  Bound(UiBuilder::AddButton(panel, mode + "LevelsPlayButton", "PLAY", {620, -380}, {440, 150},
                             UiPalette::Go, Icon::Play),
        "OnLevelSelectionPlayButtonClick", "", [m] { m->OnLevelSelectionPlayButtonClick(); });
  // The three modes pass the same key, "LevelSelection", so the key alone does not say which
  // mode's page is being left.
  AddBackButton(panel, menu, mode + "LevelsBackButton", "LevelSelection");
  return panel;
}

// The settings pages: rows of three right of the big banner's slot, each row under its label,
// with a margin inside the card.
constexpr float kSettingsX = 300;
// Gives -120, 300 and 720. A button is 360 wide, so neighbours are 60 apart, or 36 once both have
// their glow, and the row runs from -300 to 900, 50 units inside each side of the card.
constexpr float kRowX[] = {kSettingsX - 420, kSettingsX, kSettingsX + 420};
// A row of two stands in the middle of the card, as in the level's settings.
constexpr float kPairX[] = {kSettingsX - 210, kSettingsX + 210};
// Used for the buttons and for the glows behind them, so that the two keep the same centre and
// proportions.
constexpr Vector2 kSettingSize{360, 120};
constexpr Vector2 kTabSize{360, 110};
// Each row's label stands clear of the highlight round the row under it.
constexpr float kTabY = 210;
constexpr float kFirstRowY = 10;
constexpr float kFirstLabelY = 110;
constexpr float kSecondRowY = -210;
constexpr float kSecondLabelY = -110;

// The position in these arrays is the number of a settings page: it links the tab, its glow, its
// page in SettingTypes and the argument of OnSettingsTypeButtonClick. The empty pages are made
// first and filled at the end, because the tabs must be added to the panel after the cards to lie
// on them.
void MainMenuScene::AddSettings(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "SettingsPanel", kOverlay, false);
  menu.SettingsPanel = &panel;
  const char* tabs[] = {"Sound", "Controls", "Graphics"};
  const char* tabIcons[] = {Icon::Sound, Icon::Buttons, Icon::Graphics};
  const char* pages[] = {"SoundSettingsPage", "ControlSettingsPage", "GraphicsSettingsPage"};
  // Each page has its card, as tall as its rows: the graphics page's one row left the lower half
  // of a shared card bare. The pages come before the tabs, so the tabs lie on the card.
  // The title stands on the card, as in the level's settings, up to the top right banner's slot.
  constexpr float kCardTop = 440;
  // The card's centre and height are worked out from its top and bottom edges. A bottom of -330
  // gives a centre of 55 and a height of 770; the graphics page's -100 gives 170 and 540. To make
  // room for another row, lower the bottom and leave the rest alone.
  const float cardBottoms[] = {-330, -330, -100};
  for (int i = 0; i < 3; ++i) {
    GameObject& page = canvas.GetWorld().CreateObject(pages[i], &panel);
    page.AddComponent<RectTransform>().Stretch();
    const float bottom = cardBottoms[i];
    UiBuilder::AddCard(page, std::string(tabs[i]) + "SettingsCard",
                       {kSettingsX, (kCardTop + bottom) / 2}, {1300, kCardTop - bottom});
    // The first page starts visible, and the same test lights the first tab's glow below. The two
    // have to agree, or the lit tab would not be the page on show.
    page.SetActive(i == 0);
    menu.SettingTypes.push_back(&page);
  }
  MainMenu* m = &menu;
  for (int i = 0; i < 3; ++i) {
    const Vector2 at{kRowX[i], kTabY};
    menu.SettingsButtonGlow.push_back(
        &AddGlow(panel, std::string(tabs[i]) + "TabGlow", at, kTabSize, i == 0));
    Bound(UiBuilder::AddButton(panel, std::string(tabs[i]) + "TabButton", tabs[i], at, kTabSize,
                               kChoice, tabIcons[i]),
          "OnSettingsTypeButtonClick", std::to_string(i),
          [m, i] { m->OnSettingsTypeButtonClick(i); });
  }
  UiBuilder::AddTitle(panel, "SettingsTitle", "Settings", {kSettingsX, 365}, {900, 100}).Icon =
      Icon::Settings;
  // These read SettingTypes by index, so they must come after the loop that fills it, and in the
  // same order as the names of the pages.
  AddSoundPage(*menu.SettingTypes[0], menu);
  AddControlsPage(*menu.SettingTypes[1], menu);
  AddGraphicsPage(*menu.SettingTypes[2], menu);
  // Top left like every page's: the tabs fill the top right, the big banner the bottom left.
  AddBackButton(panel, menu, "SettingsBackButton", "Settings");
}

namespace {

// The label is as wide as the card's rows and centred on the same x, so it stands over the middle
// of a row whether that has two buttons or three.
Text& AddRowLabel(GameObject& page, std::string name, std::string text, float y) {
  Text& label =
      UiBuilder::AddLabel(page, std::move(name), std::move(text), {kSettingsX, y}, {1200, 60});
  label.Color = UiPalette::Muted;
  return label;
}

}  // namespace

// Holds a choice of two for the sound and three independent switches. The choice is shown by a
// glow behind the active button and the switches by a tick on them; both kinds start off, and the
// menu shows them through the pointers stored here.
void MainMenuScene::AddSoundPage(GameObject& page, MainMenu& menu) {
  MainMenu* m = &menu;
  AddRowLabel(page, "SoundLabel", "Sound", kFirstLabelY);
  // The glow is added before its button at the same place, so the button covers its middle and
  // only the rim shows. Swapping the two lines would lay the glow over the button.
  menu.SoundOnGlow = &AddGlow(page, "SoundOnGlow", {kPairX[0], kFirstRowY}, kSettingSize, false);
  Bound(UiBuilder::AddButton(page, "SoundOnButton", "On", {kPairX[0], kFirstRowY}, kSettingSize,
                             kChoice, Icon::Sound),
        "SetSound", "1", [m] { m->SetSound(1); });
  menu.SoundOffGlow = &AddGlow(page, "SoundOffGlow", {kPairX[1], kFirstRowY}, kSettingSize, false);
  Bound(UiBuilder::AddButton(page, "SoundOffButton", "Off", {kPairX[1], kFirstRowY}, kSettingSize,
                             kChoice, Icon::SoundOff),
        "SetSound", "0", [m] { m->SetSound(0); });
  // Each row names both the method to call and the menu field for its tick, so the loop needs no
  // separate case for each switch.
  struct Toggle {
    const char* Name;
    const char* Label;
    const char* Operation;
    void (MainMenu::*Call)();
    GameObject* MainMenu::*Tick;
    const char* TickName;
    const char* Icon;
  };
  const Toggle toggles[] = {
      {"TrafficButton", "Traffic", "SetTraffic", &MainMenu::SetTraffic, &MainMenu::TrafficTick,
       "TrafficTick", Icon::Traffic},
      {"MiniMapButton", "Minimap", "SetMiniMap", &MainMenu::SetMiniMap, &MainMenu::MapTick,
       "MapTick", Icon::Map},
      {"ArrowButton", "Guide arrow", "SetArrow", &MainMenu::SetArrow, &MainMenu::ArrowTick,
       "ArrowTick", Icon::Arrow},
  };
  AddRowLabel(page, "HelpersLabel", "On the road", kSecondLabelY);
  int i = 0;
  for (const Toggle& toggle : toggles) {
    // Copied for the lambda, since the toggles array is gone when this method returns.
    auto call = toggle.Call;
    Button& button =
        UiBuilder::AddButton(page, toggle.Name, toggle.Label, {kRowX[i++], kSecondRowY},
                             kSettingSize, kChoice, toggle.Icon);
    Bound(button, toggle.Operation, "", [m, call] { (m->*call)(); });
    // The tick is a child of the button, so it moves and hides with it. Its centre at {150, 40}
    // lies in the upper right corner of the 360 by 120 button. AddMark lets presses through, so
    // touching the tick still works the switch.
    menu.*toggle.Tick = &AddMark(button.Object(), toggle.TickName, "", {150, 40}, {52, 52}, kTick,
                                 false, Icon::Check);
  }
}

// Two rows of exclusive choices, the type of steering and its side. The order of each table is the
// number passed to the menu: SetControl gets 0 for buttons, 1 for the wheel and 2 for tilt, so a
// new entry belongs at the end.
void MainMenuScene::AddControlsPage(GameObject& page, MainMenu& menu) {
  MainMenu* m = &menu;
  AddRowLabel(page, "ControlTypeLabel", "Steering", kFirstLabelY);
  struct Choice {
    const char* Name;
    const char* Label;
    GameObject* MainMenu::*Glow;
    const char* GlowName;
    const char* Icon;
  };
  const Choice types[] = {
      {"TouchControlButton", "Buttons", &MainMenu::TouchControlGlow, "TouchControlGlow",
       Icon::Buttons},
      {"SteeringControlButton", "Wheel", &MainMenu::SteeringControlGlow, "SteeringControlGlow",
       Icon::Wheel},
      {"TiltControlButton", "Tilt", &MainMenu::TiltControlGlow, "TiltControlGlow", Icon::Tilt},
  };
  for (int i = 0; i < 3; ++i) {
    const Vector2 at{kRowX[i], kFirstRowY};
    // The address of the glow goes into the field named in the table, so the menu can light one
    // choice and put out the others. The glow comes before the button to stay behind it.
    menu.*types[i].Glow = &AddGlow(page, types[i].GlowName, at, kSettingSize, false);
    Bound(UiBuilder::AddButton(page, types[i].Name, types[i].Label, at, kSettingSize, kChoice,
                               types[i].Icon),
          "SetControl", std::to_string(i), [m, i] { m->SetControl(i); });
  }
  // Side 0 has the steering on the left and the pedals on the right.
  AddRowLabel(page, "ControlSideLabel", "Steering side", kSecondLabelY);
  const Choice sides[] = {
      {"LeftControlButton", "Left", &MainMenu::LeftControlGlow, "LeftControlGlow", Icon::Left},
      {"RightControlButton", "Right", &MainMenu::RightControlGlow, "RightControlGlow", Icon::Right},
  };
  // A row of two, so it uses the pair positions, 90 and 510, which are centred on the same 300 as
  // the row of three above.
  for (int i = 0; i < 2; ++i) {
    const Vector2 at{kPairX[i], kSecondRowY};
    menu.*sides[i].Glow = &AddGlow(page, sides[i].GlowName, at, kSettingSize, false);
    Bound(UiBuilder::AddButton(page, sides[i].Name, sides[i].Label, at, kSettingSize, kChoice,
                               sides[i].Icon),
          "SetControlSide", std::to_string(i), [m, i] { m->SetControlSide(i); });
  }
}

// The three arrays of texts and the array of fields share one index, which is also the number
// given to SetQuality: 0 for low, 1 for medium and 2 for high.
void MainMenuScene::AddGraphicsPage(GameObject& page, MainMenu& menu) {
  MainMenu* m = &menu;
  AddRowLabel(page, "GraphicsLabel", "Graphics", kFirstLabelY);
  const char* names[] = {"LowQualityButton", "MediumQualityButton", "HighQualityButton"};
  const char* labels[] = {"Low", "Medium", "High"};
  const char* glows[] = {"LowGlow", "MediumGlow", "HighGlow"};
  GameObject* MainMenu::*fields[] = {&MainMenu::LowGlow, &MainMenu::MediumGlow,
                                     &MainMenu::HighGlow};
  for (int i = 0; i < 3; ++i) {
    const Vector2 at{kRowX[i], kFirstRowY};
    menu.*fields[i] = &AddGlow(page, glows[i], at, kSettingSize, false);
    Bound(
        UiBuilder::AddButton(page, names[i], labels[i], at, kSettingSize, kChoice, Icon::Graphics),
        "SetQuality", std::to_string(i), [m, i] { m->SetQuality(i); });
  }
}

// Asks before showing a video. Both buttons call the same method and differ only in the "Yes" or
// "No" they pass, so these texts are values the menu receives, and translating the labels must
// leave them alone.
void MainMenuScene::AddFreeCoins(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "FreeCoinsPanel", kDim, false);
  menu.FreeCoinsPanel = &panel;
  GameObject& card = UiBuilder::AddCard(panel, "FreeCoinsCard", {kShiftX, 0}, {1100, 560}, kCard);
  GameObject& coin = AddMark(card, "FreeCoinsCoin", "", {0, 170}, {130, 130}, Color::White(), true);
  coin.GetComponent<Image>()->Picture = InterfaceArt::Of(canvas.GetWorld()).Coin();
  // The 300 is only wording. The same amount is written out in the rewarded popup and in the
  // message for coins received, and nothing in these builders sets what is paid, so a change to
  // the reward means changing each text as well.
  UiBuilder::AddTitle(card, "FreeCoinsMessage", "Watch a video for 300 free coins?", {0, 30},
                      {1000, 120}, 52);
  MainMenu* m = &menu;
  Bound(UiBuilder::AddButton(card, "FreeCoinsYesButton", "Yes", {-240, -150},
                             UiBuilder::kButtonSize, UiPalette::Go, Icon::Video),
        "OnFreeCoinsYesNoBtnClick", "Yes", [m] { m->OnFreeCoinsYesNoBtnClick("Yes"); });
  Bound(UiBuilder::AddButton(card, "FreeCoinsNoButton", "No", {240, -150}, UiBuilder::kButtonSize,
                             kBack, Icon::Close),
        "OnFreeCoinsYesNoBtnClick", "No", [m] { m->OnFreeCoinsYesNoBtnClick("No"); });
}

// The calendar on one card with its title, right of the back button and under the banner's slot:
// standing on the dimmed menu, the title and the days showed the menu's own title through.
void MainMenuScene::AddDailyReward(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "DailyRewardPanel", kOverlay, false);
  menu.DailyRewardPanel = &panel;
  constexpr float kCardX = 130;
  UiBuilder::AddCard(panel, "DailyRewardCard", {kCardX, 65}, {1540, 750});
  UiBuilder::AddTitle(panel, "DailyRewardTitle", "Daily reward", {kCardX, 375}, {900, 100}).Icon =
      Icon::Gift;
  // The view sits on the panel itself and receives the slots, the timer and the claim button. The
  // menu keeps a pointer to the view and another to the panel.
  auto& view = panel.AddComponent<DailyRewardView>();
  menu.DailyRewardPanelView = &view;
  // The number of slots follows the prize table, but the card's width does not. At 215 a slot,
  // seven days run from -610 to 870 inside a card from -640 to 900; an eighth would stick out on
  // both sides, so a longer table needs a new layout.
  const int days = static_cast<int>(DailyRewards::DefaultPrizes().size());
  constexpr Vector2 kSlot{190, 260};
  for (int day = 0; day < days; ++day) {
    // The row is centred on the card whatever the number of days: half the span is taken from each
    // index. With seven days, day 0 stands at 130 - 3 * 215 = -515, day 3 at 130 and day 6 at 775.
    const Vector2 at{kCardX + (static_cast<float>(day) - static_cast<float>(days - 1) / 2.0f) * 215,
                     160};
    GameObject& slot =
        UiBuilder::AddBox(panel, "Day" + std::to_string(day + 1), at, kSlot, UiPalette::Raised);
    UiBuilder::Round(slot, UiBuilder::kPanelRadius, UiBuilder::kButtonShadow);
    // The names of a slot's children repeat in all the slots, so they have to be looked up under
    // their own slot and not across the panel.
    AddGlow(slot, "Today", {0, 0}, kSlot, false);
    // The prize reads "Day N" over its coins.
    AddMark(slot, "DayCoin", "", {0, 70}, {80, 80}, Color::White(), true)
        .GetComponent<Image>()
        ->Picture = InterfaceArt::Of(canvas.GetWorld()).Coin();
    Text& prize = UiBuilder::AddLabel(slot, "Prize", "", {0, -25}, {170, 100}, 40);
    prize.Face = Text::FontFace::Mono;
    prize.Color = UiPalette::Coin;
    AddMark(slot, "Claimed", "", {0, -95}, {170, 56}, kTick, false, Icon::Check);
    // Slots go in by day, so Days[0] is the object named Day1.
    view.Days.push_back(&slot);
  }
  view.TimerText =
      &UiBuilder::AddLabel(panel, "DailyRewardTimerText", "", {kCardX, -60}, {1200, 80});
  auto& claim = UiBuilder::AddButton(panel, "ClaimButton", "Claim", {kCardX, -200}, {440, 150},
                                     UiPalette::Go, Icon::Gift);
  // Claiming calls the view and not the menu, so the lambda holds a pointer to the view. The view
  // belongs to the same panel as the button.
  DailyRewardView* v = &view;
  Bound(claim, "ClaimDailyReward", "", [v] { v->OnClaimClick(); });
  view.ClaimButton = &claim;
  AddBackButton(panel, menu, "DailyRewardBackButton", "DailyReward");
}

// The menu gets the Yes button and its label as well as the panel, so it can change both while the
// question is open. No is bound with its own argument and needs no pointer.
void MainMenuScene::AddExit(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "ExitPanel", kDim, false);
  menu.ExitPanel = &panel;
  GameObject& card = UiBuilder::AddCard(panel, "ExitCard", {kShiftX, 0}, {1100, 460}, kCard);
  UiBuilder::AddTitle(card, "ExitMessage", "Do you really want to quit?", {0, 95}, {1000, 120}, 56)
      .Icon = Icon::Exit;
  MainMenu* m = &menu;
  Button& yes = UiBuilder::AddButton(card, "YesButtonOnLoading", "YES", {-240, -105},
                                     UiBuilder::kButtonSize, UiPalette::Stop, Icon::Exit);
  Bound(yes, "OnExitYesNoButtonClick", "Yes", [m] { m->OnExitYesNoButtonClick("Yes"); });
  // The label is found under the name AddButton gives it, the button's name with "Text" after it,
  // and only then renamed; the search would fail the other way round. The result is used without a
  // check, so a change to that naming rule has to be made here too.
  GameObject* label = yes.Object().FindChild("YesButtonOnLoadingText");
  label->SetName("TimerOnYesButton");
  menu.YesButtonOnLoading = &yes;
  menu.TimerOnYesButton = label->GetComponent<Text>();
  Bound(UiBuilder::AddButton(card, "ExitNoButton", "NO", {240, -105}, UiBuilder::kButtonSize,
                             UiPalette::Go, Icon::Play),
        "OnExitYesNoButtonClick", "No", [m] { m->OnExitYesNoButtonClick("No"); });
}

// The offer has a Skip button and no button to accept. The text for the time left starts empty and
// is written by the menu through RewardedInterTimerText.
void MainMenuScene::AddRewardedInterPopup(GameObject& canvas, MainMenu& menu) {
  GameObject& popup = UiBuilder::AddPanel(canvas, "RewardedInterPopup", kDim, false);
  menu.RewardedInterPopup = &popup;
  GameObject& card =
      UiBuilder::AddCard(popup, "RewardedInterCard", {kShiftX, 0}, {1100, 560}, kCard);
  UiBuilder::AddTitle(card, "RewardedInterMessage", "Watch a video for 300 free coins!", {0, 150},
                      {1000, 100}, 52)
      .Icon = Icon::Video;
  menu.RewardedInterTimerText =
      &UiBuilder::AddLabel(card, "RewardedInterTimerText", "", {0, 20}, {1000, 100}, 44);
  menu.RewardedInterTimerText->Face = Text::FontFace::Mono;
  menu.RewardedInterTimerText->Color = UiPalette::Coin;
  MainMenu* m = &menu;
  Bound(UiBuilder::AddButton(card, "SkipRewardedInterButton", "Skip", {0, -170},
                             UiBuilder::kButtonSize, kBack, Icon::Close),
        "OnSkipRewardedInterClick", "", [m] { m->OnSkipRewardedInterClick(); });
}

// A full page with its own backdrop, in white so that the picture keeps its colours, which hides
// the menu behind it. It starts inactive, with the bar at zero.
void MainMenuScene::AddLoading(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "LoadingPanel", Color::White(), false);
  panel.GetComponent<Image>()->Picture = InterfaceArt::Of(canvas.GetWorld()).Backdrop();
  menu.LoadingPanel = &panel;
  // Above the big banner's slot, which shows while the bar fills.
  UiBuilder::AddCard(panel, "LoadingCard", {kShiftX, 90}, {1160, 300}, kCard)
      .GetComponent<Image>()
      ->RaycastTarget = false;
  UiBuilder::AddTitle(panel, "LoadingText", "Loading…", {kShiftX, 160}, {800, 110}).Icon =
      Icon::Bus;
  GameObject& frame =
      UiBuilder::AddBox(panel, "LoadingBarFrame", {kShiftX, 30}, {1000, 50}, kBarFrame);
  UiBuilder::Round(frame, 25);
  // The bar is a child of the frame and as large as it, and both have a radius of 25, half their
  // height, so the filled bar covers the frame exactly, round ends included.
  GameObject& bar = UiBuilder::AddBox(frame, "LoadingFillBar", {0, 0}, {1000, 50}, kBarFill);
  auto* image = bar.GetComponent<Image>();
  image->CornerRadius = 25;
  image->Fill = Image::FillMethod::Horizontal;
  image->FillAmount = 0;
  menu.LoadingFillBar = image;
}

// The three messages share one dimmed panel and the same place in it, so they are meant to be
// shown one at a time. Activating the panel alone only dims the screen, because each card has its
// own switch.
void MainMenuScene::AddNotifications(GameObject& canvas, MainMenu& menu) {
  GameObject& panel = UiBuilder::AddPanel(canvas, "NotificationPanel", kDim, false);
  menu.NotificationPanel = &panel;
  menu.NewBusUnlockMsg = &AddMessage(panel, "NewBusUnlockMsg", "New bus unlocked!", Icon::Bus);
  menu.CoinsRewardedMsg = &AddMessage(panel, "CoinsRewardedMsg", "You got 300 coins!", Icon::Coin);
  menu.NoAdAvailableMsg = &AddMessage(
      panel, "NoAdAvailableMsg", "No video available right now.\nTry again later.", Icon::Video);
}

// Hidden until the cross-promotion feed has a picture ready and the menu asks for it.
void MainMenuScene::AddCrossPromotion(GameObject& canvas, MainMenu& menu) {
  // The panel is not created hidden like the other popups, so the ad component on it sits on an
  // active object. Nothing shows all the same: the background image is disabled and the holder
  // with the visible parts is inactive. Showing the ad takes both.
  World& world = canvas.GetWorld();
  GameObject& panel = UiBuilder::AddPanel(canvas, "CPInterAd", kDim);
  auto* background = panel.GetComponent<Image>();
  background->SetEnabled(false);
  GameObject& holder = world.CreateObject("AdHolder", &panel);
  holder.AddComponent<RectTransform>().Stretch();
  holder.SetActive(false);
  GameObject& picture = UiBuilder::AddBox(holder, "AdImage", {0, 0}, {1500, 850}, Color::White());
  picture.GetComponent<Image>()->PreserveAspect = true;
  UiBuilder::Round(picture, UiBuilder::kPanelRadius, UiBuilder::kPanelShadow);
  // This button and the close button are left unbound and passed to the ad component below, which
  // gets the pointers it needs to handle them.
  auto& pictureButton = picture.AddComponent<Button>();
  Button& close =
      UiBuilder::AddButton(holder, "AdCloseBtn", "", {820, 330}, {130, 130}, kBack, Icon::Close);
  // An empty object between the close button and its cross. With the cross moved under it,
  // CloseIcon can be switched on or off while the button itself stays as it is.
  GameObject& icon = world.CreateObject("CloseIcon", &close.Object());
  icon.AddComponent<RectTransform>().Stretch();
  // The cross appears only once the ad may be closed; until then the countdown stands there.
  close.Object().FindChild("AdCloseBtnText")->SetParent(&icon, false);
  // Takes exactly the place and size of the close button, so the number and the cross can take
  // turns on one spot. It hangs from the holder and not from the button, so each can be shown
  // without the other. The "3" is just its first text.
  GameObject& countdown = world.CreateObject("CountdownText", &holder);
  countdown.AddComponent<RectTransform>().Place(UiBuilder::kCentre, {820, 330}, {130, 130});
  Text& seconds = countdown.AddComponent<Text>("3");
  seconds.Face = Text::FontFace::Mono;
  seconds.FontSize = 56;
  // Added once all the parts exist, then given a pointer to each of them. The menu keeps only the
  // component and reaches the ad through it.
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
