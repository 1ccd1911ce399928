#include "app/automation/automation_error.h"
#include "app/automation/automation_server.h"
#include "app/automation/op_catalog.h"
#include "platform/engine/world.h"
#include "platform/settings/settings.h"

namespace sb {

// `setting`: the value the game runs with for one key (after --set overrides), so a driver
// can check what it started.
void RegisterSettingsOps(AutomationServer& server) {
  server.Register("setting", [](AutomationContext& context, const AutomationRequest& request) {
    const std::string key = request.RequireString("key");
    const auto& settings = context.RequireService<Settings>("settings");
    const nlohmann::json* value = settings.Find(key);
    if (!value) throw AutomationError("unknown setting \"" + key + "\"");
    return AutomationReply::Success({{"value", *value}});
  });
}

}  // namespace sb
