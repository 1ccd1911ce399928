/*
 * Records analytics events in memory and, when a data directory is set, as one JSON object per
 * line in a file that is moved aside once it reaches its size limit. One mutex guards the event
 * list and the collection switch, and is held while the line is written. The dependency check runs
 * on a thread of its own under a second mutex, and has to be joined before the object goes.
 */
#include "platform/analytics/analytics_sdk.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/settings/settings.h"

namespace sb {
namespace {

constexpr const char* kEventFileName = "analytics.jsonl";
constexpr const char* kOlderEventFileName = "analytics.1.jsonl";

// UTC, to the millisecond: 2024-05-01T12:34:56.789Z
std::string Timestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  // Fills a local struct, whereas gmtime would share one static buffer between threads.
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  // Appends at the terminator strftime left: a millisecond count ending in 789 adds ".789Z", and 7
  // is padded to ".007Z".
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis));
  return text;
}

}  // namespace

AnalyticsSdk::AnalyticsSdk(std::filesystem::path dataDirectory, std::uintmax_t maxEventFileBytes)
    : directory_(std::move(dataDirectory)),
      crashes_(directory_),
      maxFileBytes_(maxEventFileBytes) {}

AnalyticsSdk::~AnalyticsSdk() {
  // The check uses this object, and destroying a thread that is still joinable would terminate the
  // program.
  WaitForDependencyCheck();
  if (file_) std::fclose(file_);
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(World& world, DependencyCallback onDone) {
  const Settings* settings = world.Services().Get<Settings>();
  // Read on the calling thread, so the worker needs neither the world nor its settings.
  const bool forceFailure = settings && settings->GetBool("analytics.fail_check", false);
  std::lock_guard lock(checkMutex_);
  // Assigning over a joinable thread would terminate the program, so a second call first waits for
  // the earlier check and its callback.
  if (check_.joinable()) check_.join();
  check_ = std::thread([this, forceFailure, onDone = std::move(onDone)] {
    const DependencyStatus status = RunCheck(forceFailure);
    // Runs on the check's thread, not on the caller's.
    if (onDone) onDone(status);
  });
}

void AnalyticsSdk::WaitForDependencyCheck() {
  std::lock_guard lock(checkMutex_);
  // A thread cannot join itself, so a call from the check's own callback skips the wait.
  if (check_.joinable() && check_.get_id() != std::this_thread::get_id()) check_.join();
}

void AnalyticsSdk::OnWorldShutdown(World& /*world*/) {
  WaitForDependencyCheck();
}

DependencyStatus AnalyticsSdk::RunCheck(bool forceFailure) const {
  if (forceFailure) return DependencyStatus::UnavailableOther;
  // Without a directory events stay in memory, so there is nothing to check on disk.
  if (directory_.empty()) return DependencyStatus::Available;
  std::error_code error;
  std::filesystem::create_directories(directory_, error);
  if (error || !std::filesystem::is_directory(directory_, error)) {
    return DependencyStatus::UnavailableMissing;
  }
  // Creating a directory that already exists succeeds even if it is read-only, hence the separate
  // test for write access.
  if (::access(directory_.c_str(), W_OK) != 0) return DependencyStatus::UnavailablePermission;
  return DependencyStatus::Available;
}

void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  collectionEnabled_ = enabled;
}

bool AnalyticsSdk::IsAnalyticsCollectionEnabled() const {
  std::lock_guard lock(mutex_);
  return collectionEnabled_;
}

void AnalyticsSdk::LogEvent(std::string_view name) {
  std::lock_guard lock(mutex_);
  // Events logged while collection is off are dropped, not kept for later.
  if (!collectionEnabled_) return;
  // Recorded before the write, so SentEvents includes events that never reached the file.
  sent_.emplace_back(name);
  WriteEventLine(name);
}

std::vector<std::string> AnalyticsSdk::SentEvents() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

std::filesystem::path AnalyticsSdk::EventFilePath() const {
  return directory_.empty() ? std::filesystem::path() : directory_ / kEventFileName;
}

// Flushed per event: a crash loses nothing that was already logged.
void AnalyticsSdk::WriteEventLine(std::string_view name) {
  // Once opening or moving the file has failed, no further write is attempted.
  if (directory_.empty() || fileFailed_) return;
  if (!file_ && !OpenEventFile()) return;
  const nlohmann::json line = {{"name", name}, {"time", Timestamp()}};
  // Names are ours, but a stray byte must not cost the event: bad UTF-8 is replaced.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // A failed write loses only this line: fileFailed_ stays false, so the next event tries again.
  if (std::fprintf(file_, "%s\n", text.c_str()) < 0 || std::fflush(file_) != 0) {
    Log::Warning("Analytics: writing " + EventFilePath().string() + " failed");
    return;
  }
  fileBytes_ += text.size() + 1;
  // Tested after the write, so a file may pass the limit by part of its last line: with a limit of
  // 1000, a 60-byte line on top of 990 gives 1050 and then rotates.
  if (fileBytes_ >= maxFileBytes_) RotateEventFile();
}

bool AnalyticsSdk::OpenEventFile() {
  file_ = std::fopen(EventFilePath().c_str(), "ae");  // close-on-exec
  if (!file_) {
    fileFailed_ = true;
    Log::Warning("Analytics: cannot open " + EventFilePath().string() +
                 "; events are kept in memory only");
    return false;
  }
  std::error_code ec;
  // The file is opened for appending, so bytes from earlier runs count towards the limit.
  fileBytes_ = std::filesystem::file_size(EventFilePath(), ec);
  if (ec) fileBytes_ = 0;
  return true;
}

// The full file keeps the older events under a second name; the one before it goes.
void AnalyticsSdk::RotateEventFile() {
  std::fclose(file_);
  // A null file makes the next event open a new one under the usual name.
  file_ = nullptr;
  std::filesystem::path older = EventFilePath();
  older.replace_filename(kOlderEventFileName);
  std::error_code ec;
  std::filesystem::rename(EventFilePath(), older, ec);
  if (ec) {
    Log::Warning("Analytics: cannot move " + EventFilePath().string() + " aside (" + ec.message() +
                 "); events are kept in memory only");
    // Otherwise the next event would reopen the full file and try to move it again.
    fileFailed_ = true;
  }
}

}  // namespace sb
