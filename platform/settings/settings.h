#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/engine/service.h"

namespace sb {

// Build configuration (ad unit identifiers, addresses, app identifier, feed address, consent
// region, house-ad behaviour, …) as a flat map of dotted keys, e.g. "consent.region".
// Loaded from data/settings.json and the command line's --set overrides.
class Settings : public Service {
 public:
  Settings() = default;
  explicit Settings(nlohmann::json values) : values_(std::move(values)) {}

  bool Has(std::string_view key) const { return values_.contains(std::string(key)); }
  const nlohmann::json* Find(std::string_view key) const {
    auto it = values_.find(std::string(key));
    return it == values_.end() ? nullptr : &*it;
  }
  std::string GetString(std::string_view key, std::string_view fallback = "") const {
    const auto* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
  }
  double GetNumber(std::string_view key, double fallback = 0) const {
    const auto* v = Find(key);
    return v && v->is_number() ? v->get<double>() : fallback;
  }
  int GetInt(std::string_view key, int fallback = 0) const {
    const auto* v = Find(key);
    return v && v->is_number_integer() ? v->get<int>() : fallback;
  }
  bool GetBool(std::string_view key, bool fallback = false) const {
    const auto* v = Find(key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
  }
  void Set(std::string_view key, nlohmann::json value) {
    values_[std::string(key)] = std::move(value);
  }
  const nlohmann::json& All() const { return values_; }

 private:
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace sb
