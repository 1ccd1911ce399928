#pragma once

#include <filesystem>

namespace sb {

class AutomationServer;
class DesktopPilotedRunner;
class DesktopPlatform;

// Operations only a game in a window has: "screenshot" saves the next frame as a PNG in the
// data directory's "screenshots" folder, under an optional plain "name"; "autopilot" holds or
// lets go the autopilot of a game started with --autopilot and tells whether it is done.
class DesktopAutomationOps {
 public:
  static void Register(AutomationServer& server, DesktopPlatform& platform,
                       std::filesystem::path dataDirectory);
  static void RegisterAutopilot(AutomationServer& server, DesktopPilotedRunner& frames);
};

}  // namespace sb
