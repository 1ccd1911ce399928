/*
 * Reads typed fields out of one parsed JSON request. The accessors look a field up through Find,
 * and the optional ones return nothing when it is absent but throw when it has the wrong type. The
 * required forms add a refusal for absence, so each error message tells a missing field from an
 * ill-typed one.
 */
#include "app/automation/automation_request.h"

#include <cmath>

#include "app/automation/automation_error.h"

namespace sb {
namespace {

// Being noreturn lets callers go on as if the check had passed, and lets OptionalInteger end
// without a return.
[[noreturn]] void IllTyped(std::string_view field, std::string_view expected) {
  throw AutomationError("field \"" + std::string(field) + "\" must be " + std::string(expected));
}

[[noreturn]] void Missing(std::string_view field, std::string_view expected) {
  throw AutomationError("missing field \"" + std::string(field) + "\" (" + std::string(expected) +
                        ")");
}

}  // namespace

// The pointer leads into the request body, so it is good only while that lives. A field holding
// JSON null counts as present and fails the type checks.
const nlohmann::json* AutomationRequest::Find(std::string_view field) const {
  auto it = body_.find(std::string(field));
  return it == body_.end() ? nullptr : &*it;
}

bool AutomationRequest::Has(std::string_view field) const {
  return Find(field) != nullptr;
}

std::string AutomationRequest::RequireString(std::string_view field) const {
  auto value = OptionalString(field);
  if (!value) Missing(field, "a string");
  return *value;
}

std::optional<std::string> AutomationRequest::OptionalString(std::string_view field) const {
  const auto* v = Find(field);
  if (!v) return std::nullopt;
  if (!v->is_string()) IllTyped(field, "a string");
  return v->get<std::string>();
}

std::optional<bool> AutomationRequest::OptionalBool(std::string_view field) const {
  const auto* v = Find(field);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) IllTyped(field, "true or false");
  return v->get<bool>();
}

bool AutomationRequest::RequireBool(std::string_view field) const {
  auto value = OptionalBool(field);
  if (!value) Missing(field, "true or false");
  return *value;
}

std::optional<double> AutomationRequest::OptionalNumber(std::string_view field) const {
  const auto* v = Find(field);
  if (!v) return std::nullopt;
  if (!v->is_number()) IllTyped(field, "a number");
  const double d = v->get<double>();
  if (!std::isfinite(d)) IllTyped(field, "a finite number");
  return d;
}

std::optional<long long> AutomationRequest::OptionalInteger(std::string_view field, long long min,
                                                            long long max) const {
  const auto* v = Find(field);
  if (!v) return std::nullopt;
  const std::string range =
      "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  // The parser keeps every whole number from 0 up as unsigned, so this is the usual case: it
  // checks both ends too (a range may start above 0, or end below it).
  if (v->is_number_unsigned()) {
    const auto u = v->get<unsigned long long>();
    // A negative max is tested first because the cast would turn it into a huge unsigned number.
    // Past this line the value fits a long long.
    if (max < 0 || u > static_cast<unsigned long long>(max)) IllTyped(field, range);
    const auto i = static_cast<long long>(u);
    if (i < min) IllTyped(field, range);
    return i;
  }
  // Unsigned values have returned already, so parsed negative numbers arrive here.
  if (v->is_number_integer()) {
    const auto i = v->get<long long>();
    if (i < min || i > max) IllTyped(field, range);
    return i;
  }
  if (v->is_number_float()) {
    const double d = v->get<double>();
    // Comparing with the floor finds a fraction: 3.0 is accepted as 3, while 3.5 differs from its
    // floor of 3 and is refused.
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(min) ||
        d > static_cast<double>(max)) {
      IllTyped(field, range);
    }
    return static_cast<long long>(d);
  }
  IllTyped(field, range);
}

const nlohmann::json& AutomationRequest::RequireObject(std::string_view field) const {
  const auto* v = Find(field);
  if (!v) Missing(field, "an object");
  if (!v->is_object()) IllTyped(field, "an object");
  return *v;
}

}  // namespace sb
