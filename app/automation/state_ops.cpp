/*
 * Registers two operations that report state: one returns the analytics events, the other the
 * listener volume, playing sources and one-shots of the audio service. Each fetches its service
 * anew for every request and keeps nothing itself.
 */
#include <string>
#include <vector>

#include "app/automation/automation_error.h"
#include "app/automation/automation_server.h"
#include "app/automation/op_catalog.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/audio/audio.h"
#include "platform/engine/world.h"

namespace sb {

void RegisterStateOps(AutomationServer& server) {
  // The request stays unnamed because the operation reads no fields from it.
  server.Register("events", [](AutomationContext& context, const AutomationRequest&) {
    auto& sdk = context.RequireService<AnalyticsSdk>("analytics");
    return AutomationReply::Success({{"events", sdk.SentEvents()}});
  });
  server.Register("sounds", [](AutomationContext& context, const AutomationRequest&) {
    auto& audio = context.RequireService<Audio>("audio");
    return AutomationReply::Success({{"listenerVolume", audio.ListenerVolume()},
                                     {"playing", audio.PlayingSources()},
                                     {"oneShots", audio.TakeOneShots()}});
  });
}

}  // namespace sb
