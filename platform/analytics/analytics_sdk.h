#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/analytics/analytics_app.h"
#include "platform/analytics/crash_reporter.h"
#include "platform/analytics/dependency_status.h"
#include "platform/engine/service.h"

namespace sb {

// Our analytics service: an asynchronous dependency check, named events appended to
// `analytics.jsonl` in the data directory (one JSON object per line, flushed per event), and
// the crash reporter. Safe to call from any thread; the check reports on its worker thread.
// Setting "analytics.fail_check" (bool) makes the check fail, for tests.
class AnalyticsSdk : public Service {
 public:
  using DependencyCallback = std::function<void(DependencyStatus)>;

  // Past this size `analytics.jsonl` becomes `analytics.1.jsonl` (replacing the one before)
  // and a new file is started: the events of a long life take at most about twice this.
  static constexpr std::uintmax_t kMaxEventFileBytes = 1u << 20;

  // An empty directory keeps events in memory only.
  explicit AnalyticsSdk(std::filesystem::path dataDirectory,
                        std::uintmax_t maxEventFileBytes = kMaxEventFileBytes);
  ~AnalyticsSdk() override;

  // Checks (and where it can, repairs: creates the data directory) what the SDK needs, on a
  // worker thread, and calls `onDone` there with the outcome. Reads the settings of `world`
  // on the calling thread.
  void CheckAndFixDependenciesAsync(World& world, DependencyCallback onDone);
  // Blocks until a running check has reported.
  void WaitForDependencyCheck();

  AnalyticsApp* DefaultApp() { return &app_; }

  // Events logged while collection is off are dropped.
  void SetAnalyticsCollectionEnabled(bool enabled);
  bool IsAnalyticsCollectionEnabled() const;
  void LogEvent(std::string_view name);
  // The names of the events logged so far, in order.
  std::vector<std::string> SentEvents() const;
  std::filesystem::path EventFilePath() const;

  CrashReporter& Crashes() { return crashes_; }

  void OnWorldShutdown(World& world) override;

 private:
  DependencyStatus RunCheck(bool forceFailure) const;
  void WriteEventLine(std::string_view name);
  bool OpenEventFile();
  void RotateEventFile();

  std::filesystem::path directory_;
  AnalyticsApp app_;
  CrashReporter crashes_;
  mutable std::mutex mutex_;
  bool collectionEnabled_ = false;
  std::vector<std::string> sent_;
  std::uintmax_t maxFileBytes_;
  std::FILE* file_ = nullptr;
  std::uintmax_t fileBytes_ = 0;
  bool fileFailed_ = false;
  std::mutex checkMutex_;
  std::thread check_;
};

}  // namespace sb
