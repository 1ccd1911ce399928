/*
 * Registers the windowed game's own operations with the automation server. The handlers run later,
 * when the server handles a matching request, and keep references to the platform and the runner,
 * which must therefore outlive their use. A screenshot request runs one real frame before it
 * answers, so it also moves the game on.
 */
#include "app/desktop_automation_ops.h"

#include <algorithm>
#include <cctype>

#include "app/automation/automation_error.h"
#include "app/automation/automation_server.h"
#include "app/autopilot/autopilot.h"
#include "app/desktop_piloted_runner.h"
#include "app/desktop_platform.h"
#include "app/frame_driver.h"
#include "platform/engine/world.h"

namespace sb {
namespace {

constexpr std::size_t kMaxNameLength = 64;

// A name from the request becomes a file name only when it cannot leave the folder.
std::string FileName(const std::optional<std::string>& name, std::uint64_t frame) {
  // Without a name the frame count makes one: frame 120 gives "screenshot-120.png".
  if (!name) return "screenshot-" + std::to_string(frame) + ".png";
  // Dots and slashes fail the test, so "menu_1" becomes "menu_1.png" while "../menu" is refused.
  const bool plain = !name->empty() && name->size() <= kMaxNameLength &&
                     std::all_of(name->begin(), name->end(), [](unsigned char c) {
                       // The unsigned char parameter matters: std::isalnum is undefined for
                       // negative values.
                       return std::isalnum(c) || c == '-' || c == '_';
                     });
  if (!plain) {
    throw AutomationError("field \"name\" must be 1 to 64 letters, digits, '-' or '_'");
  }
  return *name + ".png";
}

}  // namespace

void DesktopAutomationOps::Register(AutomationServer& server, DesktopPlatform& platform,
                                    std::filesystem::path dataDirectory) {
  server.Register("screenshot", [&platform, dir = dataDirectory / "screenshots"](
                                    AutomationContext& context, const AutomationRequest& request) {
    const std::string file =
        FileName(request.OptionalString("name"), context.GetWorld().GetTime().FrameCount());
    std::error_code ec;
    // A folder that is a link elsewhere would put the pictures (and their names) there.
    if (std::filesystem::is_symlink(dir, ec)) {
      throw AutomationError(dir.string() + " is a symbolic link; screenshots are not saved");
    }
    // A folder that already exists is no error here, and ec is set anew by this call.
    std::filesystem::create_directories(dir, ec);
    if (ec) throw AutomationError("cannot make " + dir.string() + ": " + ec.message());
    const std::filesystem::path path = dir / file;
    // The request has to come before RunFrame, which produces the picture; the error is read only
    // after that frame.
    platform.RequestScreenshot(path);
    context.Driver().RunFrame();
    if (!platform.ScreenshotError().empty()) {
      return AutomationReply::Failure(platform.ScreenshotError());
    }
    return AutomationReply::Success({{"path", path.string()}});
  });
}

void DesktopAutomationOps::RegisterAutopilot(AutomationServer& server,
                                             DesktopPilotedRunner& frames) {
  server.Register("autopilot", [&frames](AutomationContext&, const AutomationRequest& request) {
    Autopilot* pilot = frames.Pilot();
    if (!pilot) throw AutomationError("no autopilot plays: start the game with --autopilot");
    // Without "hold" nothing changes and the reply just reports the current state.
    if (const auto hold = request.OptionalBool("hold")) frames.Hold(*hold);
    return AutomationReply::Success({{"held", frames.Held()}, {"done", pilot->Done()}});
  });
}

}  // namespace sb
