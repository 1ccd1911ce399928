#include "scenes/consent_scene.h"

#include <memory>
#include <string>

#include "menu/consent_check.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "scenes/ui_builder.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "services/cp_manager.h"
#include "services/feedback_more_games_generic_share_manager.h"
#include "state/game_manager.h"
#include "state/sound_manager.h"

namespace sb {
namespace {

constexpr Color kBackdrop{0.07f, 0.16f, 0.30f, 1};
constexpr Color kCard{0.12f, 0.25f, 0.45f, 1};
constexpr Color kLinkColour{0.25f, 0.32f, 0.45f, 1};
constexpr Vector2 kCardSize{1500, 800};
constexpr Vector2 kMessageSize{1300, 340};
constexpr Vector2 kLinkPosition{-300, -260};
constexpr Vector2 kProceedPosition{300, -260};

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
  GameObject& card = UiBuilder::AddBox(parent, notice.Name, {0, 0}, kCardSize, kCard);
  card.SetActive(false);
  holder = &card;
  const std::string prefix = notice.Prefix;
  UiBuilder::AddLabel(card, prefix + "Title", notice.Title, {0, 300}, {1300, 100},
                      UiBuilder::kTitleFontSize);
  UiBuilder::AddLabel(card, prefix + "Message", notice.Message, {0, 60}, kMessageSize);
  ConsentCheck* g = &gate;
  UiBuilder::AddButton(card, prefix + "PrivacyPolicyButton", "Privacy Policy", kLinkPosition,
                       UiBuilder::kButtonSize, kLinkColour)
      .Bind("ShowPrivacyPolicy", [g] { g->ShowPrivacyPolicy(); });
  return UiBuilder::AddButton(card, notice.ProceedName, notice.ProceedLabel, kProceedPosition);
}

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

  GameObject& privacy = UiBuilder::AddPanel(canvas, "PrivacyPanel", kBackdrop);
  gate.PrivacyPanel = &privacy;
  UiBuilder::AddLabel(privacy, "GameTitle", "School Bus Driving", {0, 440}, {1400, 120},
                      UiBuilder::kTitleFontSize);
  UiBuilder::AddLabel(privacy, "CheckingText", "Checking your privacy settings…", {0, 0},
                      {1200, 100});

  ConsentCheck* g = &gate;
  AddNotice(privacy, gate, gate.Non_EEA_And_Unknown_RegionPrivacyHolder, kNonEeaNotice)
      .Bind("Non_EEA_AgreedAndProceed", [g] { g->Non_EEA_AgreedAndProceed(); });
  AddNotice(privacy, gate, gate.EEA_Region_AskingForConsentHolder, kEeaNotice)
      .Bind("EEA_AgreedAndProceed", [g] { g->EEA_AgreedAndProceed(); });

  GameObject& loading = UiBuilder::AddPanel(canvas, "LoadingPanel", kBackdrop, false);
  gate.LoadingPanel = &loading;
  UiBuilder::AddLabel(loading, "LoadingText", "Loading…", {0, 0}, {800, 120},
                      UiBuilder::kTitleFontSize);

  // Last, so that it covers everything else while it shows.
  GameObject& offline =
      UiBuilder::AddPanel(canvas, "NoInternetPopup", Color{0.03f, 0.03f, 0.06f, 0.94f}, false);
  gate.NoInternetPopup = &offline;
  UiBuilder::AddLabel(offline, "NoInternetTitle", "No internet connection", {0, 120}, {1400, 120},
                      UiBuilder::kTitleFontSize);
  UiBuilder::AddLabel(offline, "NoInternetMessage",
                      "Please connect to the internet.\nThe game goes on by itself once you are "
                      "online.",
                      {0, -60}, {1400, 200});
}

}  // namespace sb
