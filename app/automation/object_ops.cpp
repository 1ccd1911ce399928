/*
 * Answers automation requests that inspect scene objects and press their buttons. A handler reads
 * its fields from the request, finds its objects in the world and returns a JSON reply; what it
 * cannot do is thrown as an AutomationError. Both ways of clicking, by object path and by handler
 * name, end in Press after a check that the button can be pressed. Nothing is kept between
 * requests, so a path is looked up again each time.
 */
#include "app/automation/automation_error.h"
#include "app/automation/automation_server.h"
#include "app/automation/button_finder.h"
#include "app/automation/object_path.h"
#include "app/automation/op_catalog.h"
#include "app/automation/reported_value.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_raycaster.h"

namespace sb {
namespace {

// Turns a failed lookup into an error that carries the path, so callers use the reference without
// a null check.
GameObject& Resolve(World& world, const std::string& path) {
  GameObject* object = ObjectPath::Find(world, path);
  if (!object) throw AutomationError("no object at path \"" + path + "\"");
  return *object;
}

AutomationReply Get(AutomationContext& context, const AutomationRequest& request) {
  GameObject& o = Resolve(context.GetWorld(), request.RequireString("path"));
  nlohmann::ordered_json fields = {{"name", o.Name()},
                                   {"path", o.Path()},
                                   {"tag", o.Tag()},
                                   {"active", o.ActiveSelf()},
                                   {"activeInHierarchy", o.ActiveInHierarchy()},
                                   {"position", ReportedValue::Of(o.GetTransform().Position())}};
  // From here on a field is added only if the object has the component, so a missing key means no
  // such component, not an empty value.
  if (const auto* text = o.GetComponent<Text>()) fields["text"] = text->Value;
  const auto* image = o.GetComponent<Image>();
  if (image) fields["fill"] = ReportedValue::Of(image->FillAmount);
  // An Image serves as the graphic itself; the second lookup runs only without one, and such an
  // object reports alpha but no fill or enabled.
  if (const auto* graphic = image ? image : o.GetComponent<Graphic>()) {
    fields["alpha"] = ReportedValue::Of(graphic->Alpha());
  }
  if (const auto* button = o.GetComponent<Button>()) fields["interactable"] = button->Interactable;
  if (image) fields["enabled"] = image->IsEnabled();
  return AutomationReply::Success(std::move(fields));
}

AutomationReply Children(AutomationContext& context, const AutomationRequest& request) {
  GameObject& o = Resolve(context.GetWorld(), request.RequireString("path"));
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  for (const auto& child : o.Children()) {
    // Children queued for destruction are left out, in line with ObjectPath, which does not
    // resolve them either.
    if (!child->IsDestroyRequested()) names.push_back(child->Name());
  }
  return AutomationReply::Success({{"children", std::move(names)}});
}

AutomationReply Find(AutomationContext& context, const AutomationRequest& request) {
  const std::string tag = request.RequireString("tag");
  const bool onlyActive = request.OptionalBool("active").value_or(false);
  nlohmann::ordered_json paths = nlohmann::ordered_json::array();
  // The flag goes in inverted: leaving out "active" passes true, "active": true passes false.
  for (const GameObject* o : context.GetWorld().FindObjectsWithTag(tag, !onlyActive)) {
    paths.push_back(o->Path());
  }
  return AutomationReply::Success({{"paths", std::move(paths)}});
}

AutomationReply Press(Button& button) {
  // The path is copied before the click, because the click may change the scene and the button is
  // not touched afterwards.
  const std::string path = button.Object().Path();
  button.Click();
  return AutomationReply::Success({{"clicked", path}});
}

AutomationReply ClickByHandler(World& world, const std::string& handler,
                               const std::optional<std::string>& arg) {
  // A pressable match wins; the blocked lookup below only serves to give a more exact error.
  if (Button* b = ButtonFinder::TopmostPressable(world, handler, arg)) return Press(*b);
  const std::string what =
      "handler \"" + handler + "\"" + (arg ? " with arg \"" + *arg + "\"" : "");
  if (const Button* blocked = ButtonFinder::TopmostBlocked(world, handler, arg)) {
    throw AutomationError("no pressable button bound to " + what + ": " +
                          ButtonFinder::WhyNotPressable(world, *blocked));
  }
  throw AutomationError("no active button bound to " + what);
}

AutomationReply Click(AutomationContext& context, const AutomationRequest& request) {
  World& world = context.GetWorld();
  const auto path = request.OptionalString("path");
  const auto handler = request.OptionalString("handler");
  if (path && handler) throw AutomationError("give \"path\" or \"handler\", not both");
  if (handler) return ClickByHandler(world, *handler, request.OptionalString("arg"));
  if (!path) throw AutomationError("missing field \"path\" or \"handler\"");
  GameObject& o = Resolve(world, *path);
  Button* button = o.GetComponent<Button>();
  if (!button) throw AutomationError("object \"" + o.Path() + "\" is not a button");
  // Resolve also finds inactive objects, so having found the button is not enough: the raycaster
  // decides whether it can be pressed.
  if (!UiRaycaster(world).CanPress(*button))
    throw AutomationError(ButtonFinder::WhyNotPressable(world, *button));
  return Press(*button);
}

}  // namespace

void RegisterObjectOps(AutomationServer& server) {
  server.Register("get", Get);
  server.Register("children", Children);
  server.Register("find", Find);
  server.Register("click", Click);
}

}  // namespace sb
