/*
 * Turns the JSON of a wait into a typed condition and tests it against the world. Parse settles on
 * one kind and fills just the members that kind needs, which are the ones Holds reads. The path is
 * looked up anew in each test, so an object created or replaced while waiting is found.
 */
#include "app/automation/wait_condition.h"

#include <cmath>

#include "app/automation/automation_error.h"
#include "app/automation/automation_request.h"
#include "app/automation/object_path.h"
#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sb {

WaitCondition WaitCondition::Parse(const nlohmann::json& until) {
  const AutomationRequest fields(until);
  WaitCondition c;
  // "scene" wins: when it is present, a "path" beside it is not looked at.
  if (until.contains("scene")) {
    c.kind_ = Kind::Scene;
    c.scene_ = fields.RequireString("scene");
    return c;
  }
  if (!until.contains("path")) {
    throw AutomationError(
        "\"until\" must have \"scene\", or \"path\" with one of \"active\", \"text\", \"fill\"");
  }
  c.path_ = fields.RequireString("path");
  // With several of these given, the first in the order active, text, fill counts and the others
  // are ignored.
  if (until.contains("active")) {
    c.kind_ = Kind::Active;
    c.active_ = fields.RequireBool("active");
  } else if (until.contains("text")) {
    c.kind_ = Kind::Text;
    c.text_ = fields.RequireString("text");
  } else if (until.contains("fill")) {
    c.kind_ = Kind::Fill;
    c.fill_ = *fields.OptionalNumber("fill");
  } else {
    throw AutomationError("\"until\" with \"path\" needs one of \"active\", \"text\", \"fill\"");
  }
  return c;
}

bool WaitCondition::Holds(const World& world) const {
  if (kind_ == Kind::Scene) return world.SceneName() == scene_;
  const GameObject* object = ObjectPath::Find(world, path_);
  // Applies to "active": false as well: a missing object does not pass for an inactive one.
  if (!object) return false;
  switch (kind_) {
    case Kind::Active:
      return object->ActiveInHierarchy() == active_;
    case Kind::Text: {
      const auto* text = object->GetComponent<Text>();
      return text && text->Value == text_;
    }
    case Kind::Fill: {
      const auto* image = object->GetComponent<Image>();
      // The tolerance absorbs float rounding and small steps: for a wanted 0.5, a fill of 0.4995
      // holds and 0.498 does not.
      return image && std::fabs(static_cast<double>(image->FillAmount) - fill_) <= 0.001;
    }
    // Answered before the lookup; listed so that the switch covers each kind.
    case Kind::Scene:
      break;
  }
  return false;
}

}  // namespace sb
