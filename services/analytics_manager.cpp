/*
 * Turns level progress, vehicle unlocks, rewarded ads and crash-report keys into analytics SDK
 * calls, gated by one atomic flag. Awake claims the singleton slot, Start asks the SDK for its
 * dependency check, and the report opens the gate through OnDependencyStatus. The event methods
 * build a name and hand it to Send, which looks the SDK up again, so a missing service drops the
 * event.
 */
#include "services/analytics_manager.h"

#include <cstdio>

#include "platform/analytics/analytics_sdk.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/persistent_singleton.h"
#include "platform/engine/world.h"

namespace sb {

AnalyticsManager* AnalyticsManager::Instance(World& world) {
  return PersistentSingleton<AnalyticsManager>::Create(world, "AnalyticsManager");
}

void AnalyticsManager::Awake() {
  // Start reads this flag, so a second manager does not begin another dependency check.
  isDuplicate_ = !PersistentSingleton<AnalyticsManager>::Claim(*this);
}

void AnalyticsManager::Start() {
  if (isDuplicate_) return;
  AnalyticsSdk* sdk = Sdk();
  if (!sdk) {
    Log::Warning("AnalyticsManager: no analytics SDK; events are off for this run");
    return;
  }
  // Records that a callback holding this manager is pending. Without an SDK, or on a duplicate, it
  // stays false and OnDestroy skips the wait.
  checkStarted_ = true;
  sdk->CheckAndFixDependenciesAsync(
      GetWorld(), [this, sdk](DependencyStatus status) { OnDependencyStatus(*sdk, status); });
}

void AnalyticsManager::OnDestroy() {
  // The report names this manager: it must not arrive after the manager is gone.
  if (checkStarted_) {
    if (AnalyticsSdk* sdk = Sdk()) sdk->WaitForDependencyCheck();
  }
  GetWorld().Instances().Clear(this);
}

// May run on the SDK's worker thread: touches only the SDK (thread-safe) and the atomic flag.
void AnalyticsManager::OnDependencyStatus(AnalyticsSdk& sdk, DependencyStatus status) {
  if (status != DependencyStatus::Available) {
    Log::Warning(std::string("AnalyticsManager: dependencies unavailable: ") + ToString(status));
    IsReadyToUse.store(false);
    return;
  }
  app = sdk.DefaultApp();
  sdk.SetAnalyticsCollectionEnabled(true);
  sdk.Crashes().SetReportUncaughtErrorsAsFatal(true);
  // Stored last: a thread that reads true here also sees the app pointer written above and finds
  // collection already switched on.
  IsReadyToUse.store(true);
}

std::string AnalyticsManager::LevelEventName(std::string_view prefix, std::string_view modename,
                                             int levelno) {
  // Sixteen bytes hold any 32-bit int with sign and terminator (12 at most). Two digits are a
  // minimum: 7 gives "07", 123 gives "123".
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", levelno);
  std::string name(prefix);
  name += modename;
  name += "level";
  name += digits;
  return name;
}

void AnalyticsManager::StartLevel(std::string_view modename, int levelno) {
  if (IsReadyToUse) Send(LevelEventName("startmode", modename, levelno));
}

void AnalyticsManager::CompleteLevel(std::string_view modename, int levelno) {
  if (IsReadyToUse) Send(LevelEventName("completemode", modename, levelno));
}

void AnalyticsManager::FailLevel(std::string_view modename, int levelno) {
  if (IsReadyToUse) Send(LevelEventName("failmode", modename, levelno));
}

void AnalyticsManager::FailLevelOnTime(std::string_view modename, int levelno) {
  if (IsReadyToUse) Send(LevelEventName("failontime_mode", modename, levelno));
}

void AnalyticsManager::VehicleUnlocked(std::string_view vehiclename) {
  if (IsReadyToUse) Send("vehicle_unlocked_on_ad" + std::string(vehiclename));
}

void AnalyticsManager::RewardedAdWatchedFor(std::string_view rewardfor) {
  if (IsReadyToUse) Send("rewarded_for_" + std::string(rewardfor));
}

void AnalyticsManager::SetCustomKey(std::string_view keyname, std::string_view keymessage) {
  if (!IsReadyToUse) return;
  // This goes to the crash reporter as a key, not through Send as an event.
  if (AnalyticsSdk* sdk = Sdk()) sdk->Crashes().SetCustomKey(keyname, keymessage);
}

void AnalyticsManager::Send(const std::string& name) {
  if (AnalyticsSdk* sdk = Sdk()) sdk->LogEvent(name);
}

AnalyticsSdk* AnalyticsManager::Sdk() const {
  return GetWorld().Services().Get<AnalyticsSdk>();
}

}  // namespace sb
