#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/operating_system.h"

namespace sb {

class Settings;

// The operating system on a desktop: addresses open in the user's browser through xdg-open
// (started directly with an argument vector, never through a shell), store addresses open as
// the store's web page, a share puts the text on the clipboard, and reachability asks the
// network interfaces.
class DesktopOperatingSystem : public OperatingSystem {
 public:
  // Starts a program from an argument vector; false when it could not be started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

  // `storeWebBase` is the store's web address that "market://details?id=…" is mapped onto
  // ("<base>details?id=…"); empty leaves store addresses to the system as they are.
  DesktopOperatingSystem(std::string appIdentifier, std::string storeWebBase,
                         Launcher launcher = {});
  // From "app.identifier" and "os.store_web_url".
  static std::unique_ptr<DesktopOperatingSystem> FromSettings(const Settings& settings);
  ~DesktopOperatingSystem() override;

  bool OpenUrl(std::string_view url) override;
  void Share(std::string_view subject, std::string_view title, std::string_view text) override;
  void Quit() override { quitRequested_ = true; }
  bool QuitRequested() const override { return quitRequested_; }
  std::string AppIdentifier() const override { return appIdentifier_; }
  bool IsInternetReachable() const override;
  void SetNeverSleep(bool neverSleep) override;
  bool NeverSleep() const override { return neverSleep_; }
  void SetQualityLevel(int level) override { quality_ = level; }
  int QualityLevel() const override { return quality_; }

  void OnFrameEnd(World& world) override;

  // What the last share put on the clipboard (empty before the first).
  const std::string& LastSharedText() const { return lastShared_; }

 private:
  bool Spawn(const std::vector<std::string>& argv);
  void Reap();

  std::string appIdentifier_;
  std::string storeWebBase_;
  Launcher launcher_;
  std::vector<pid_t> children_;
  std::string lastShared_;
  bool quitRequested_ = false;
  bool neverSleep_ = false;
  int quality_ = 1;
};

}  // namespace sb
