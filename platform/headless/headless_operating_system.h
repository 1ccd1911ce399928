#pragma once

#include <string>
#include <vector>

#include "platform/os/operating_system.h"
#include "platform/os/url_rules.h"

namespace sb {

// The operating system as a headless run sees it: nothing leaves the process; every request is
// recorded for tests and the automation protocol, and reachability is whatever they say.
class HeadlessOperatingSystem : public OperatingSystem {
 public:
  struct ShareRecord {
    std::string Subject;
    std::string Title;
    std::string Text;
  };

  explicit HeadlessOperatingSystem(std::string appIdentifier = "")
      : appIdentifier_(std::move(appIdentifier)) {}

  // Refuses what a desktop would refuse, so tests see the same rules.
  bool OpenUrl(std::string_view url) override {
    if (!UrlRules::ForOpening(url).Allowed) {
      refusedUrls_.emplace_back(url);
      return false;
    }
    openedUrls_.emplace_back(url);
    return true;
  }
  void Share(std::string_view subject, std::string_view title, std::string_view text) override {
    shares_.push_back({std::string(subject), std::string(title), std::string(text)});
  }
  void Quit() override { quitRequested_ = true; }
  bool QuitRequested() const override { return quitRequested_; }
  std::string AppIdentifier() const override { return appIdentifier_; }
  bool IsInternetReachable() const override { return reachable_; }
  void SetNeverSleep(bool neverSleep) override { neverSleep_ = neverSleep; }
  bool NeverSleep() const override { return neverSleep_; }
  void SetQualityLevel(int level) override { quality_ = level; }
  int QualityLevel() const override { return quality_; }

  void SetReachable(bool reachable) { reachable_ = reachable; }
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
  const std::vector<std::string>& RefusedUrls() const { return refusedUrls_; }
  const std::vector<ShareRecord>& Shares() const { return shares_; }

 private:
  std::string appIdentifier_;
  std::vector<std::string> openedUrls_;
  std::vector<std::string> refusedUrls_;
  std::vector<ShareRecord> shares_;
  bool quitRequested_ = false;
  bool reachable_ = true;
  bool neverSleep_ = false;
  int quality_ = 1;
};

}  // namespace sb
