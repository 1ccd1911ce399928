/*
 * Hands one server to the registration function of each area in turn; a new area needs its call
 * added here.
 */
#include "app/automation/op_catalog.h"

#include "app/automation/automation_server.h"

namespace sb {

void OpCatalog::RegisterAll(AutomationServer& server) {
  RegisterCoreOps(server);
  RegisterObjectOps(server);
  RegisterStoreOps(server);
  RegisterOsOps(server);
  RegisterAdsOps(server);
  RegisterSettingsOps(server);
  RegisterStateOps(server);
  RegisterVehicleOps(server);
}

}  // namespace sb
