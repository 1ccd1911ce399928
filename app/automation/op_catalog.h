#pragma once

namespace sb {

class AutomationServer;

// Every automation operation of the game, registered in one call. Each area registers its own
// operations from its own file; see docs/automation.md for how to add one.
class OpCatalog {
 public:
  static void RegisterAll(AutomationServer& server);
};

// One function per ops file (app/automation/<area>_ops.cpp).
void RegisterCoreOps(AutomationServer& server);      // hello, scene, advance, wait, quit
void RegisterObjectOps(AutomationServer& server);    // get, children, find, click
void RegisterStoreOps(AutomationServer& server);     // store_get, store_set
void RegisterOsOps(AutomationServer& server);        // network
void RegisterSettingsOps(AutomationServer& server);  // setting
void RegisterStateOps(AutomationServer& server);     // events, sounds
void RegisterVehicleOps(AutomationServer& server);   // input, teleport, bus
void RegisterAdsOps(AutomationServer& server);       // ads

}  // namespace sb
