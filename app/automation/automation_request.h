#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace sb {

// One parsed request, with typed access to its fields. A missing or ill-typed required field
// throws AutomationError naming the field and what was expected.
class AutomationRequest {
 public:
  explicit AutomationRequest(const nlohmann::json& body) : body_(body) {}

  const nlohmann::json& Body() const { return body_; }
  std::string Op() const { return RequireString("op"); }
  bool Has(std::string_view field) const;

  std::string RequireString(std::string_view field) const;
  std::optional<std::string> OptionalString(std::string_view field) const;
  std::optional<bool> OptionalBool(std::string_view field) const;
  bool RequireBool(std::string_view field) const;
  // Any finite number.
  std::optional<double> OptionalNumber(std::string_view field) const;
  // A whole number (a JSON integer, or a number with no fraction) within [min, max].
  std::optional<long long> OptionalInteger(std::string_view field, long long min,
                                           long long max) const;
  const nlohmann::json& RequireObject(std::string_view field) const;

 private:
  const nlohmann::json* Find(std::string_view field) const;

  const nlohmann::json& body_;
};

}  // namespace sb
