#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace sb {

// What an operation answers: its fields on success, or an error (optionally with fields that
// still help the caller, such as the clock after a timed-out wait).
class AutomationReply {
 public:
  static AutomationReply Success(nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
    return AutomationReply(true, "", std::move(fields));
  }
  static AutomationReply Failure(std::string error,
                                 nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
    return AutomationReply(false, std::move(error), std::move(fields));
  }

  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  const nlohmann::ordered_json& Fields() const { return fields_; }

 private:
  AutomationReply(bool ok, std::string error, nlohmann::ordered_json fields)
      : ok_(ok), error_(std::move(error)), fields_(std::move(fields)) {}

  bool ok_;
  std::string error_;
  nlohmann::ordered_json fields_;
};

}  // namespace sb
