/*
 * Reads and writes single entries of the key-value store on request. A get names the type it
 * wants, while a set implies it by which field is given. A set checks its fields before it touches
 * the store, so a rejected request changes nothing.
 */
#include <climits>

#include "app/automation/automation_error.h"
#include "app/automation/automation_server.h"
#include "app/automation/op_catalog.h"
#include "platform/engine/world.h"
#include "platform/store/key_value_store.h"

namespace sb {
namespace {

KeyValueStore& Store(AutomationContext& context) {
  return context.RequireService<KeyValueStore>("key-value store");
}

AutomationReply StoreGet(AutomationContext& context, const AutomationRequest& request) {
  const std::string key = request.RequireString("key");
  const std::string type = request.RequireString("type");
  KeyValueStore& store = Store(context);
  // Stays null when the typed lookup finds nothing, so the caller can tell a missing entry from a
  // stored 0 or empty string.
  nlohmann::ordered_json value = nullptr;
  if (type == "int") {
    if (auto v = store.FindInt(key)) value = *v;
  } else if (type == "string") {
    if (auto v = store.FindString(key)) value = *v;
  } else {
    throw AutomationError("field \"type\" must be \"int\" or \"string\"");
  }
  return AutomationReply::Success({{"value", std::move(value)}});
}

AutomationReply StoreSet(AutomationContext& context, const AutomationRequest& request) {
  const std::string key = request.RequireString("key");
  // The limits are those of int, which the cast below relies on.
  const auto number = request.OptionalInteger("int", INT_MIN, INT_MAX);
  const auto text = request.OptionalString("string");
  if (number && text) throw AutomationError("give \"int\" or \"string\", not both");
  // Past this point exactly one of the two is present, so the else branch may dereference text.
  if (!number && !text) throw AutomationError("missing field \"int\" or \"string\"");
  KeyValueStore& store = Store(context);
  if (number) {
    store.SetInt(key, static_cast<int>(*number));
  } else {
    store.SetString(key, *text);
  }
  return AutomationReply::Success();
}

}  // namespace

void RegisterStoreOps(AutomationServer& server) {
  server.Register("store_get", StoreGet);
  server.Register("store_set", StoreSet);
}

}  // namespace sb
