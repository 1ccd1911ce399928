/*
 * Registers the network operation, which sets the reachability of the simulated operating system.
 */
#include "app/automation/automation_error.h"
#include "app/automation/automation_server.h"
#include "app/automation/op_catalog.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_operating_system.h"

namespace sb {

void RegisterOsOps(AutomationServer& server) {
  server.Register("network", [](AutomationContext& context, const AutomationRequest& request) {
    const bool reachable = request.RequireBool("reachable");
    // The cast gives null both when there is no such service and when it is another
    // implementation, so one check covers both.
    auto* os = dynamic_cast<HeadlessOperatingSystem*>(
        context.GetWorld().Services().Get<OperatingSystem>());
    if (!os) throw AutomationError("this game's operating system cannot be told its reachability");
    os->SetReachable(reachable);
    return AutomationReply::Success();
  });
}

}  // namespace sb
