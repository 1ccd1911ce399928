#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "platform/analytics/dependency_status.h"
#include "platform/engine/component.h"

namespace sb {

struct AnalyticsApp;
class AnalyticsSdk;
class World;

// The persistent singleton that names the game's analytics events. Events go out only once
// the analytics SDK has reported its dependencies available; before that, and for the whole
// run after any other report, they are dropped. Nothing is queued or retried.
class AnalyticsManager : public Component {
 public:
  // The recorded manager; when there is none, a new object "AnalyticsManager" is created with
  // a manager on it.
  static AnalyticsManager* Instance(World& world);

  // modename + "level" + levelno in at least two digits: startmodePassengerlevel00.
  void StartLevel(std::string_view modename, int levelno);
  void CompleteLevel(std::string_view modename, int levelno);
  void FailLevel(std::string_view modename, int levelno);
  void FailLevelOnTime(std::string_view modename, int levelno);
  void VehicleUnlocked(std::string_view vehiclename);
  void RewardedAdWatchedFor(std::string_view rewardfor);
  void SetCustomKey(std::string_view keyname, std::string_view keymessage);

  // Set by the dependency report (possibly on the SDK's worker thread) before IsReadyToUse;
  // read it only after IsReadyToUse is true.
  AnalyticsApp* app = nullptr;
  std::atomic<bool> IsReadyToUse{false};

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static std::string LevelEventName(std::string_view prefix, std::string_view modename,
                                    int levelno);
  void OnDependencyStatus(AnalyticsSdk& sdk, DependencyStatus status);
  void Send(const std::string& name);
  AnalyticsSdk* Sdk() const;

  bool isDuplicate_ = false;
  bool checkStarted_ = false;
};

}  // namespace sb
