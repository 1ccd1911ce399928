#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

// Writes a crash report (`crash-<unix time>.txt` in its directory, with the custom keys) when
// the process dies of an uncaught exception or a fatal signal, once reporting is switched on.
// The handlers are process-wide: the reporter switched on last is the one that writes; its
// destruction removes them again. Everything the signal handler writes is formatted before
// the crash, and it writes with write(2) only.
class CrashReporter {
 public:
  explicit CrashReporter(std::filesystem::path directory);
  CrashReporter(const CrashReporter&) = delete;
  CrashReporter& operator=(const CrashReporter&) = delete;
  ~CrashReporter();

  void SetReportUncaughtErrorsAsFatal(bool enabled);
  bool ReportsUncaughtErrors() const;

  void SetCustomKey(std::string_view key, std::string_view value);
  std::map<std::string, std::string> CustomKeys() const;

 private:
  void Publish();  // hands the current texts to the handlers

  std::filesystem::path directory_;
  mutable std::mutex mutex_;
  bool enabled_ = false;
  std::map<std::string, std::string> keys_;
  // Every formatted text stays alive while the handlers may read it.
  std::string directoryText_;
  std::vector<std::unique_ptr<std::string>> keyTexts_;
};

}  // namespace sb
