#include <string>

#include "app/automation/automation_server.h"
#include "app/automation/op_catalog.h"

namespace sb {

// Operations whose service has not joined the game yet. Each answers ok:false naming what is
// missing, never success without doing the work; the area that brings the service registers
// the real operation under the same name, which replaces this one.
void RegisterMissingServiceOps(AutomationServer& server) {
  const struct {
    const char* Op;
    const char* Missing;
  } kOps[] = {};
  for (const auto& entry : kOps) {
    const std::string message = entry.Missing;
    server.Register(entry.Op, [message](AutomationContext&, const AutomationRequest&) {
      return AutomationReply::Failure(message);
    });
  }
}

}  // namespace sb
