/*
 * Builds the consent scene in code: the persistent managers first, then one canvas carrying a
 * ConsentCheck. The managers are filled with clips, links and texts, partly read from the Settings
 * service. The canvas holds the privacy, loading and no-connection panels; their addresses go into
 * the gate's public fields and the buttons call back into the gate, so switching between them is
 * left to ConsentCheck. Later siblings draw over earlier ones, so the order of the Add calls is
 * also the layering.
 */
#include "scenes/consent_scene.h"

#include <memory>
#include <string>

#include "menu/consent_check.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/interface_art.h"
#include "scenes/ui_builder.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "services/cp_manager.h"
#include "services/feedback_more_games_generic_share_manager.h"
#include "state/game_manager.h"
#include "state/sound_manager.h"

namespace sb {
namespace {

constexpr Vector2 kCardSize{1400, 700};
// Measured from centres, the card spans y -390 to 310 and so clears the title ribbon, whose lower
// edge is at 440 - 65 = 375.
constexpr Vector2 kCardPosition{0, -40};
constexpr Vector2 kMessageSize{1200, 300};
constexpr Vector2 kLinkPosition{-300, -230};
constexpr Vector2 kProceedPosition{300, -230};

// Without a Settings service this gives an empty string, so a caller that wants to keep a default
// has to test for empty.
std::string SettingOf(const World& world, const char* key) {
  const auto* settings = world.Services().Get<Settings>();
  return settings ? settings->GetString(key) : std::string();
}

// What one notice says and which button leads on from it.
struct Notice {
  const char* Name;
  const char* Prefix;  // of its children's names, unique in the scene
  const char* Title;
  const char* Message;
  const char* ProceedName;
  const char* ProceedLabel;
};

// A hidden notice card: title, message, a privacy link and the button that leads on.
Button& AddNotice(GameObject& parent, ConsentCheck& gate, GameObject*& holder,
                  const Notice& notice) {
  GameObject& card = UiBuilder::AddCard(parent, notice.Name, kCardPosition, kCardSize);
  card.SetActive(false);
  // `holder` refers to the gate's own field, so this is how ConsentCheck gets hold of the card.
  holder = &card;
  // For "NonEea" the children become NonEeaTitle, NonEeaMessage and NonEeaPrivacyPolicyButton; the
  // proceed button takes its full name from the notice instead.
  const std::string prefix = notice.Prefix;
  UiBuilder::AddTitle(card, prefix + "Title", notice.Title, {0, 250}, {1200, 100}).Icon =
      Icon::Privacy;
  UiBuilder::AddLabel(card, prefix + "Message", notice.Message, {0, 40}, kMessageSize);
  // The handler copies this pointer and runs after this function has returned, so the gate must
  // outlive the button; both belong to the same canvas.
  ConsentCheck* g = &gate;
  UiBuilder::AddButton(card, prefix + "PrivacyPolicyButton", "Privacy Policy", kLinkPosition,
                       UiBuilder::kButtonSize, UiPalette::Choice, Icon::Info)
      .Bind("ShowPrivacyPolicy", [g] { g->ShowPrivacyPolicy(); });
  // Returned without a handler, since each notice leads on to a different gate method; the caller
  // has to bind it.
  return UiBuilder::AddButton(card, notice.ProceedName, notice.ProceedLabel, kProceedPosition,
                              UiBuilder::kButtonSize, UiPalette::Go, Icon::Check);
}

// Filled by position: all six fields are const char*, so two swapped strings would still compile.
constexpr Notice kNonEeaNotice{
    "Non_EEA_And_Unknown_RegionPrivacyHolder",
    "NonEea",
    "Your privacy",
    "We use your data to show you ads and to make the game better.\nRead our privacy policy to "
    "learn more.\nBy tapping Agree you accept it.",
    "AgreeButton",
    "Agree"};

constexpr Notice kEeaNotice{
    "EEA_Region_AskingForConsentHolder",
    "Eea",
    "Your privacy choices",
    "We and our partners would like to use your data to show you ads.\nOn the next screen you "
    "choose whether you agree.\nYou can change your choice later in the settings.",
    "ContinueButton",
    "Continue"};

}  // namespace

void ConsentScene::Build(World& world) {
  AddManagers(world);
  AddGate(world);
}

void ConsentScene::AddManagers(World& world) {
  world.CreateObject("GameManager").AddComponent<GameManager>();
  AddSoundManager(world);
  // Each takes its ad units and privacy address from the settings and makes its own notices.
  world.CreateObject("AdsManager").AddComponent<AdsManager>();
  world.CreateObject("CPManager").AddComponent<CPManager>();
  world.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
  AddShareManager(world);
}

// Sets up four sources, one on the root and three on child objects, so that each loop can be
// started and stopped apart from the others.
void ConsentScene::AddSoundManager(World& world) {
  GameObject& root = world.CreateObject("SoundManager");
  auto& sound = root.AddComponent<SoundManager>();
  root.AddComponent<AudioSource>();  // the effects' one-shots play here
  const auto loopOn = [&](const char* name, const char* clip) -> AudioSource& {
    return world.CreateObject(name, &root)
        .AddComponent<AudioSource>(std::make_shared<AudioClip>(clip), true);
  };
  sound.backgroundLoop = &loopOn("backgroundLoop", "music");
  sound.backgroundLoop->PlayOnAwake = true;
  sound.BeepSound = &loopOn("BeepSound", "beep");
  AudioSource& rain = loopOn("RainSound", "rain");
  rain.PlayOnAwake = true;
  // RainSound keeps the object, not the source as the two loops above do, so rain is switched by
  // activating the object; it starts inactive.
  sound.RainSound = &rain.Object();
  sound.RainSound->SetActive(false);
  sound.buttonClick = std::make_shared<AudioClip>("click", 0.1);
  sound.CpSound = std::make_shared<AudioClip>("chime", 1.0);
  sound.CoinsPickSound = std::make_shared<AudioClip>("coin", 0.5);
  sound.BusDoorOpen = std::make_shared<AudioClip>("door", 1.5);
  sound.success = std::make_shared<AudioClip>("success", 2.5);
  sound.failure = std::make_shared<AudioClip>("failure", 2.5);
}

void ConsentScene::AddShareManager(World& world) {
  auto& share = world.CreateObject(FeedbackMoreGamesGenericShareManager::kObjectName)
                    .AddComponent<FeedbackMoreGamesGenericShareManager>();
  share.FeedbackAndroidPackageName = SettingOf(world, "app.identifier");
  // An empty page link leaves the manager's own default in place, whereas the identifier and the
  // privacy link are assigned even when empty.
  if (std::string page = SettingOf(world, "links.more_games"); !page.empty()) {
    share.DeveloperPageLinkAndroid = page;
  }
  share.PrivacyLink = SettingOf(world, "links.privacy");
  share.GameTitleAndroid = "School Bus Driving";
  share.GameSubjectAndroid = "Drive the school bus with me!";
  share.GameMessageToShareAndroid =
      "Pick the children up, get them to school on time and park the bus: " +
      SettingOf(world, "links.store");
}

void ConsentScene::AddGate(World& world) {
  GameObject& canvas = UiBuilder::AddCanvas(world, "ConsentCanvas");
  auto& gate = canvas.AddComponent<ConsentCheck>();

  GameObject& privacy = UiBuilder::AddPanel(canvas, "PrivacyPanel", Color::White());
  privacy.GetComponent<Image>()->Picture = InterfaceArt::Of(world).Backdrop();
  gate.PrivacyPanel = &privacy;
  // The ribbon goes in before the title that is drawn on it, at the same centre; 1000 by 130
  // around 960 by 120 leaves 20 at each side and 5 above and below.
  GameObject& ribbon =
      UiBuilder::AddBox(privacy, "GameTitleRibbon", {0, 440}, {1000, 130}, UiPalette::BusYellow);
  UiBuilder::Round(ribbon, UiBuilder::kPanelRadius, UiBuilder::kPanelShadow);
  // Decoration only: with raycasts off, a tap on it passes through to whatever lies behind.
  ribbon.GetComponent<Image>()->RaycastTarget = false;
  Text& title =
      UiBuilder::AddTitle(privacy, "GameTitle", "School Bus Driving", {0, 440}, {960, 120});
  title.Color = UiPalette::Trim;
  title.Icon = Icon::Bus;
  // An empty rectangle stretched over the panel, so that the card and its text show and hide as
  // one through CheckingHolder.
  GameObject& checkingHolder = world.CreateObject("CheckingHolder", &privacy);
  checkingHolder.AddComponent<RectTransform>().Stretch();
  gate.CheckingHolder = &checkingHolder;
  GameObject& checking =
      UiBuilder::AddCard(checkingHolder, "CheckingCard", {0, 0}, {900, 140}, UiPalette::Panel);
  checking.GetComponent<Image>()->RaycastTarget = false;
  UiBuilder::AddLabel(checkingHolder, "CheckingText", "Checking your privacy settings…", {0, 0},
                      {860, 100})
      .Icon = Icon::Privacy;

  ConsentCheck* g = &gate;
  AddNotice(privacy, gate, gate.Non_EEA_And_Unknown_RegionPrivacyHolder, kNonEeaNotice)
      .Bind("Non_EEA_AgreedAndProceed", [g] { g->Non_EEA_AgreedAndProceed(); });
  AddNotice(privacy, gate, gate.EEA_Region_AskingForConsentHolder, kEeaNotice)
      .Bind("EEA_AgreedAndProceed", [g] { g->EEA_AgreedAndProceed(); });

  GameObject& loading = UiBuilder::AddPanel(canvas, "LoadingPanel", Color::White(), false);
  loading.GetComponent<Image>()->Picture = InterfaceArt::Of(world).Backdrop();
  gate.LoadingPanel = &loading;
  GameObject& loadingCard = UiBuilder::AddCard(loading, "LoadingCard", {0, 0}, {800, 180});
  loadingCard.GetComponent<Image>()->RaycastTarget = false;
  UiBuilder::AddTitle(loading, "LoadingText", "Loading…", {0, 0}, {760, 120});

  // Last, so that it covers everything else while it shows.
  GameObject& offline = UiBuilder::AddPanel(canvas, "NoInternetPopup", UiPalette::Dim, false);
  gate.NoInternetPopup = &offline;
  GameObject& offlineCard = UiBuilder::AddCard(offline, "NoInternetCard", {0, 0}, {1300, 520});
  offlineCard.GetComponent<Image>()->RaycastTarget = false;
  UiBuilder::AddTitle(offline, "NoInternetTitle", "No internet connection", {0, 120}, {1200, 120})
      .Icon = Icon::Wifi;
  // The message spans y -160 to 40 and the title above it 60 to 180, both inside the card's -260
  // to 260.
  UiBuilder::AddLabel(offline, "NoInternetMessage",
                      "Please connect to the internet.\nThe game goes on by itself once you are "
                      "online.",
                      {0, -60}, {1200, 200});
}

}  // namespace sb
