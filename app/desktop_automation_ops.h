#pragma once

#include <filesystem>

namespace sb {

class AutomationServer;
class DesktopPlatform;

// Operations only a game in a window has: "screenshot" saves the next frame as a PNG in the
// data directory's "screenshots" folder, under an optional plain "name".
class DesktopAutomationOps {
 public:
  static void Register(AutomationServer& server, DesktopPlatform& platform,
                       std::filesystem::path dataDirectory);
};

}  // namespace sb
