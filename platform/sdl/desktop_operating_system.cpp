/*
 * Opens addresses, shares text and answers system queries for a desktop session. An address must
 * pass UrlRules before it goes to the launcher as an argument vector. The default launcher, Spawn,
 * starts a child process and records its pid in children_; OnFrameEnd and the destructor then
 * collect children that have ended. The clipboard and the screen saver are touched only while SDL
 * video is initialised.
 */
#include "platform/sdl/desktop_operating_system.h"

#include <SDL.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/os/url_rules.h"
#include "platform/settings/settings.h"

extern char** environ;

namespace sb {

DesktopOperatingSystem::DesktopOperatingSystem(std::string appIdentifier, std::string storeWebBase,
                                               Launcher launcher)
    : appIdentifier_(std::move(appIdentifier)),
      storeWebBase_(std::move(storeWebBase)),
      launcher_(std::move(launcher)) {
  // The default launcher captures this, so the object must stay at one address while launcher_ can
  // be called. A launcher passed in replaces Spawn, and children_ then stays empty.
  if (!launcher_) launcher_ = [this](const std::vector<std::string>& argv) { return Spawn(argv); };
}

std::unique_ptr<DesktopOperatingSystem> DesktopOperatingSystem::FromSettings(
    const Settings& settings) {
  return std::make_unique<DesktopOperatingSystem>(settings.GetString("app.identifier"),
                                                  settings.GetString("os.store_web_url"));
}

DesktopOperatingSystem::~DesktopOperatingSystem() {
  Reap();
}

bool DesktopOperatingSystem::OpenUrl(std::string_view url) {
  const auto rule = UrlRules::ForOpening(url, storeWebBase_);
  if (!rule.Allowed) {
    Log::Warning("OpenUrl refused \"" + std::string(url.substr(0, 200)) + "\": " + rule.Reason);
    return false;
  }
  // The target from the rule is opened, not the url as given, since the rule may have mapped it.
  // Success means the opener started, not that a page appeared.
  if (!launcher_({"xdg-open", rule.Target})) {
    Log::Warning("OpenUrl: could not start xdg-open for " + rule.Target);
    return false;
  }
  Log::Info("OpenUrl " + rule.Target);
  return true;
}

bool DesktopOperatingSystem::Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // The pointers borrow argv's strings, which outlive the spawn call. The list must end in a null,
  // so two arguments make three entries.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child must not write into our standard output: in automation runs it is the protocol.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Nothing else of ours reaches the child (the store, sockets of live transfers, the
  // automation port), even a descriptor some library opened without close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  // The result is an error number, zero on success; the pid is recorded only then, so Reap waits
  // only for real children.
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  children_.push_back(pid);
  return true;
}

void DesktopOperatingSystem::Reap() {
  // With WNOHANG, 0 means still running and keeps the entry; the pid (ended) or -1 (error) drops
  // it. The frame never blocks on a child.
  std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void DesktopOperatingSystem::OnFrameEnd(World& /*world*/) {
  if (!children_.empty()) Reap();
}

// A desktop has no share sheet: the text goes to the clipboard, and the sheet's title heads the
// log line that says so.
void DesktopOperatingSystem::Share(std::string_view subject, std::string_view title,
                                   std::string_view text) {
  // Stored before the clipboard is tried, so LastSharedText() changes even when copying fails.
  lastShared_ = std::string(text.empty() ? subject : text);
  const std::string heading(title.empty() ? subject : title);
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_SetClipboardText(lastShared_.c_str()) != 0) {
    Log::Warning("Share (" + heading + "): no clipboard available; the text was: " + lastShared_);
    return;
  }
  Log::Info("Share (" + heading + "): \"" + std::string(subject) +
            "\" was copied to the clipboard");
}

bool DesktopOperatingSystem::IsInternetReachable() const {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  // Only local interfaces are examined and no host is contacted: one running, non-loopback
  // interface with an IPv4 or IPv6 address is enough.
  for (ifaddrs* a = list; a && !reachable; a = a->ifa_next) {
    if (!a->ifa_addr) continue;
    const int family = a->ifa_addr->sa_family;
    const unsigned flags = a->ifa_flags;
    reachable = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) &&
                (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return reachable;
}

void DesktopOperatingSystem::SetNeverSleep(bool neverSleep) {
  neverSleep_ = neverSleep;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (neverSleep) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

}  // namespace sb
