/*
 * Opens the game's store page, the developer's page and the privacy policy, and offers a share
 * message, all through the operating system service. The three page methods funnel into Open,
 * which logs a missing service or a refused address. Sharing first describes an Android intent as
 * a list of steps, then StartActivity picks the texts out of that list and passes them to the
 * system.
 */
#include "services/feedback_more_games_generic_share_manager.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/persistent_singleton.h"
#include "platform/engine/world.h"
#include "platform/os/operating_system.h"
#include "platform/settings/settings.h"

namespace sb {

FeedbackMoreGamesGenericShareManager* FeedbackMoreGamesGenericShareManager::Instance(World& world) {
  return PersistentSingleton<FeedbackMoreGamesGenericShareManager>::Create(world, kObjectName);
}

void FeedbackMoreGamesGenericShareManager::Awake() {
  // Remembered for OnDestroy, where only the manager that won the slot clears the record.
  isDuplicate_ = !PersistentSingleton<FeedbackMoreGamesGenericShareManager>::Claim(*this);
}

void FeedbackMoreGamesGenericShareManager::OnDestroy() {
  if (!isDuplicate_) GetWorld().Instances().Clear(this);
}

std::string FeedbackMoreGamesGenericShareManager::FeedbackAddress() const {
  const auto* settings = GetWorld().Services().Get<Settings>();
  // With no settings service the built-in address is used; otherwise the same address is passed
  // along as the setting's default.
  const std::string base = settings
                               ? settings->GetString(kStoreDetailsSetting, kStoreDetailsAddress)
                               : std::string(kStoreDetailsAddress);
  // Plain joining with no separator, so the base must end exactly where the package name belongs:
  // a base ending in "id=" and a package "a.b" give "id=a.b".
  return base + FeedbackAndroidPackageName;
}

void FeedbackMoreGamesGenericShareManager::OpenFeedback() {
  Open(FeedbackAddress());
}

void FeedbackMoreGamesGenericShareManager::OpenMoreGames() {
  Open(DeveloperPageLinkAndroid);
}

void FeedbackMoreGamesGenericShareManager::OpenPrivacyPolicy() {
  Open(PrivacyLink);
}

void FeedbackMoreGamesGenericShareManager::Open(const std::string& address) const {
  auto* os = GetWorld().Services().Get<OperatingSystem>();
  if (!os) {
    Log::Warning("FeedbackMoreGamesGenericShareManager: no operating system to open " + address);
    return;
  }
  // A refusal is only logged; the callers get no result back.
  if (!os->OpenUrl(address)) {
    Log::Warning("FeedbackMoreGamesGenericShareManager: the system refused \"" + address + "\"");
  }
}

// Describes the share as data, in order: create the intent, set action and type, add the three
// texts, start it. The third value of a step is filled only for the putExtra steps.
std::vector<FeedbackMoreGamesGenericShareManager::IntentStep>
FeedbackMoreGamesGenericShareManager::ShareIntentSteps() const {
  return {
      {"new", "android.content.Intent", ""},
      {"setAction", "ACTION_SEND", ""},
      {"setType", "text/plain", ""},
      {"putExtra", "EXTRA_SUBJECT", GameSubjectAndroid},
      {"putExtra", "EXTRA_TITLE", GameTitleAndroid},
      {"putExtra", "EXTRA_TEXT", GameMessageToShareAndroid},
      {"startActivity", "currentActivity", ""},
  };
}

void FeedbackMoreGamesGenericShareManager::OpenShareIt() {
  StartActivity(ShareIntentSteps());
}

// Reads only the putExtra steps; the others do not affect what is passed to the system.
void FeedbackMoreGamesGenericShareManager::StartActivity(const std::vector<IntentStep>& intent) {
  auto* os = GetWorld().Services().Get<OperatingSystem>();
  if (!os) {
    Log::Warning("FeedbackMoreGamesGenericShareManager: no operating system to share with");
    return;
  }
  // Finds a text by its key, not its position, so the steps may be reordered. The first match
  // wins, and a missing key gives an empty string, so Share still gets three arguments.
  const auto extra = [&intent](const char* key) {
    for (const IntentStep& step : intent) {
      if (step.Operation == "putExtra" && step.Key == key) return step.Value;
    }
    return std::string();
  };
  os->Share(extra("EXTRA_SUBJECT"), extra("EXTRA_TITLE"), extra("EXTRA_TEXT"));
}

}  // namespace sb
